// Copying the console's text with the mouse: which cells a press, a drag and
// a release select, and the text they give.
#include "screen/device/sdl/TextSelection.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zins {

void PrintTo(const CellSpan& cells, std::ostream* out) { *out << "{" << cells.first << ", " << cells.last << "}"; }

namespace {

// The cell index of row r, column c.
constexpr int at(int row, int column) { return (row - 1) * kGridColumns + column - 1; }

struct Gesture {
    const char* name;
    ConsoleCell press;
    int clicks;
    std::vector<ConsoleCell> moves;  // where the pointer goes with the button down, the last at the release
    std::optional<CellSpan> copied;
};

// A drag selects in reading order whichever way it goes; a double click its
// row, whatever the pointer does then; a click or a drag that never leaves
// the pressed cell selects nothing, but a drag that comes back to it selects
// that cell.
TEST(TextSelection, CellsOfAPressADragAndARelease) {
    const Gesture gestures[] = {
        {"along a row",         {5, 10}, 1, {{5, 11}, {5, 20}},   CellSpan{at(5, 10), at(5, 20)}},
        {"over rows",           {5, 70}, 1, {{6, 1}, {7, 3}},     CellSpan{at(5, 70), at(7, 3)}},
        {"up and to the left",  {7, 3},  1, {{6, 40}, {5, 70}},   CellSpan{at(5, 70), at(7, 3)}},
        {"back to the start",   {5, 10}, 1, {{5, 11}, {5, 10}},   CellSpan{at(5, 10), at(5, 10)}},
        {"plain click",         {5, 10}, 1, {},                   std::nullopt},
        {"within the cell",     {5, 10}, 1, {{5, 10}, {5, 10}},   std::nullopt},
        {"double click",        {9, 33}, 2, {},                   CellSpan{at(9, 1), at(9, 80)}},
        {"double click, moved", {9, 33}, 2, {{12, 4}},            CellSpan{at(9, 1), at(9, 80)}},
        {"triple click",        {30, 80}, 3, {},                  CellSpan{at(30, 1), at(30, 80)}},
        {"whole screen",        {1, 1},  1, {{30, 80}},           CellSpan{at(1, 1), at(30, 80)}},
    };
    for (const Gesture& g : gestures) {
        TextSelection selection;
        pressSelection(selection, g.press, g.clicks);
        for (const ConsoleCell& cell : g.moves) dragSelection(selection, cell);
        EXPECT_EQ(releaseSelection(selection), g.copied) << g.name;
        EXPECT_FALSE(selection.anchor) << g.name << ": the release ends the selection";
        dragSelection(selection, {2, 2});
        EXPECT_FALSE(selection.cells) << g.name << ": a move without the button selects nothing";
    }
}

// Rows 1..30 of a made-up console: row 2 holds German letters and a box
// line in code page 437, row 3 ends in blanks and a written code 0, row 4 is
// empty.
std::string rowCodes(int row) {
    std::string codes(kGridColumns, ' ');
    switch (row) {
    case 2: codes.replace(4, 9, "Gr\x81\xE1" "e \xC4\xC4!"); break;
    case 3: codes.replace(0, 6, std::string("ab  \0 ", 6)); break;
    case 4: break;
    default: codes.replace(0, 3, std::to_string(100 + row)); break;
    }
    return codes;
}

// The text: code page 437 as Unicode, a line a row, the blanks at the end of
// each line cut (a code 0 reads as a blank), no newline after the last.
TEST(TextSelection, TextOfTheCells) {
    struct TextCase {
        const char* name;
        CellSpan cells;
        std::string text;
    };
    const TextCase cases[] = {
        {"one cell",              {at(2, 7), at(2, 7)},  "ü"},
        {"code page 437",         {at(2, 1), at(2, 80)}, "    Grüße ──!"},
        {"blank cell",            {at(2, 1), at(2, 1)},  ""},
        {"blanks and code 0 cut", {at(3, 1), at(3, 80)}, "ab"},
        {"cut before a code 0",   {at(3, 1), at(3, 5)},  "ab"},
        {"over rows",             {at(1, 2), at(3, 2)},  "01\n    Grüße ──!\nab"},
        {"an empty row between",  {at(3, 2), at(5, 3)},  "b\n\n105"},
        {"last cell",             {at(30, 80), at(30, 80)}, ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(selectedText(c.cells, rowCodes), c.text) << c.name;
}

}  // namespace
}  // namespace zins
