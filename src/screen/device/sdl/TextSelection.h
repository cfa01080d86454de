// TextSelection: copying the console's text with the mouse: which console
// cells a press, a drag and a release of the left button select, and the
// text of those cells.
//
// Cells by row 1..30 and column 1..80 (8 x 16 frame pixels each). A drag
// selects from the cell where the button went down to the cell under the
// pointer, in reading order, as terminals do: the rest of the first row, the
// rows between, the start of the last. A double click selects its whole row.
// A click without a drag selects nothing, so the click that gives the window
// the focus leaves the clipboard alone.
//
// Pure: nothing here calls SDL. The device shows the selected cells inverted
// while the button is down (WindowScreen.h) and puts the text into the
// clipboard at the release.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "screen/device/Device.h"

namespace zins {

inline constexpr int kGridCellWidth = 8;
inline constexpr int kGridCellHeight = 16;
inline constexpr int kGridColumns = kScreenWidth / kGridCellWidth;  // 80
inline constexpr int kGridRows = kScreenHeight / kGridCellHeight;   // 30

struct ConsoleCell {
    int row = 1;     // 1..30
    int column = 1;  // 1..80
    bool operator==(const ConsoleCell&) const = default;
};

// Cells in reading order from first to last, both included, by index
// (row - 1) * 80 + column - 1.
struct CellSpan {
    int first = 0;
    int last = 0;
    bool operator==(const CellSpan&) const = default;
};

enum class SelectionUnit { Cells, Row };

struct TextSelection {
    std::optional<ConsoleCell> anchor;  // the button is down, since this cell
    SelectionUnit unit = SelectionUnit::Cells;  // a drag's cells, or a double click's row
    std::optional<CellSpan> cells;      // what is selected so far
};

// The left button went down on a cell, for the clicks-th time in a row (2: a
// double click).
void pressSelection(TextSelection& selection, ConsoleCell cell, int clicks);
// The pointer is over a cell (the nearest one when it is off the frame) while
// the button may be down.
void dragSelection(TextSelection& selection, ConsoleCell cell);
// The button went up: the cells to copy, if any were selected; the selection
// ends.
std::optional<CellSpan> releaseSelection(TextSelection& selection);

// A console row (1..30) as its 80 code page 437 codes.
using ConsoleRows = std::function<std::string(int row)>;

// The text of the cells: a line a row, code page 437 as Unicode (UTF-8),
// blanks at the end of each line cut, the lines joined by newlines (none
// after the last).
std::string selectedText(const CellSpan& cells, const ConsoleRows& rows);

}  // namespace zins
