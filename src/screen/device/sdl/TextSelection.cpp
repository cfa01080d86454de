/*
 * Tracks a mouse selection over the console grid and extracts its text. pressSelection sets the
 * anchor, dragSelection moves the other end, and releaseSelection hands over the span and resets
 * the state. selectedText needs only that span and a way to fetch rows.
 */
#include "screen/device/sdl/TextSelection.h"

#include <algorithm>

#include "screen/device/CodePage437.h"

namespace zins {
namespace {

int indexOf(ConsoleCell cell) { return (cell.row - 1) * kGridColumns + cell.column - 1; }

CellSpan spanBetween(ConsoleCell a, ConsoleCell b) {
    // Ordered by index, so dragging up or left gives the same span as the reverse drag.
    const int first = std::min(indexOf(a), indexOf(b));
    const int last = std::max(indexOf(a), indexOf(b));
    return CellSpan{first, last};
}

}  // namespace

void pressSelection(TextSelection& selection, ConsoleCell cell, int clicks) {
    selection.anchor = cell;
    selection.unit = clicks >= 2 ? SelectionUnit::Row : SelectionUnit::Cells;
    selection.cells.reset();
    if (selection.unit == SelectionUnit::Row) selection.cells = spanBetween({cell.row, 1}, {cell.row, kGridColumns});
}

void dragSelection(TextSelection& selection, ConsoleCell cell) {
    if (!selection.anchor || selection.unit == SelectionUnit::Row) return;  // a double click's row stays
    // A drag starts once the pointer leaves the cell it was pressed on, and
    // may then come back to it.
    if (!selection.cells && cell == *selection.anchor) return;
    selection.cells = spanBetween(*selection.anchor, cell);
}

std::optional<CellSpan> releaseSelection(TextSelection& selection) {
    const std::optional<CellSpan> cells = selection.cells;
    // Without an anchor, later pointer moves select nothing until the next press.
    selection = {};
    return cells;
}

std::string selectedText(const CellSpan& cells, const ConsoleRows& rows) {
    std::string text;
    const int firstRow = cells.first / kGridColumns + 1;
    const int lastRow = cells.last / kGridColumns + 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int from = row == firstRow ? cells.first % kGridColumns : 0;
        // The end is exclusive: for cells 78 to 81, row 1 takes offsets 78 and 79, row 2 offsets 0
        // and 1.
        const int to = row == lastRow ? cells.last % kGridColumns + 1 : kGridColumns;
        std::string codes = rows(row);
        // Pads a short row so that substr stays in range.
        codes.resize(kGridColumns, ' ');
        codes = codes.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        // An empty cell reads as a blank, a written code 0 as well.
        const std::size_t end = codes.find_last_not_of(std::string(" \0", 2));
        codes.erase(end == std::string::npos ? 0 : end + 1);
        if (row != firstRow) text += '\n';
        text += utf8OfCp437(codes);
    }
    return text;
}

}  // namespace zins
