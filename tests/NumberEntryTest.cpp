// Reading a typed number: the prompt, the echo, the editing keys, the line
// limit and the value.
#include <gtest/gtest.h>

#include <string>

#include "numbers/NumberParse.h"
#include "program/ProgramEnd.h"
#include "screen/NumberEntry.h"
#include "support/ScreenFixture.h"

namespace zins {
namespace {

using testing::ScreenFixture;

class NumberEntryTest : public ScreenFixture {
protected:
    // Types keys into an inputNumber at row 6, column 57.
    Wide enter(std::string_view keys) {
        useKeys(keys);
        setGraphicsScreen();
        moveCursor(6, 57);
        return inputNumber();
    }
};

TEST_F(NumberEntryTest, ValueOfTheTypedLine) {
    struct Case {
        const char* keys;
        Wide value;
    };
    const Case cases[] = {
        {"{Enter}", 0},
        {"1,5{Enter}", 1},
        {"12abc{Enter}", 12},
        {"  -3.5E2{Enter}", -350},
        {"&H1F{Enter}", 31},
        {"5{F1}7{Enter}", 5},   // a key without a character ends the number
        {"\t 8{Enter}", 8},
    };
    for (const Case& c : cases) EXPECT_EQ(enter(c.keys), c.value) << c.keys;
}

TEST_F(NumberEntryTest, PromptAndEchoAndLineEnd) {
    enter("123{Enter}");
    EXPECT_EQ(row(6), std::string(56, ' ') + "?123");
    EXPECT_EQ(cursorPosition(), (CursorPosition{7, 1, false}));
}

TEST_F(NumberEntryTest, EditingKeys) {
    struct Case {
        const char* keys;
        const char* echo;  // row 6 from column 57
        Wide value;
    };
    const Case cases[] = {
        {"{Backspace}{Backspace}7{Enter}", "?7", 7},  // on an empty line nothing happens
        {"12{Backspace}3{Enter}", "?13", 13},
        {"12{Left}{Left}9{Enter}", "?9", 9},
        {"123{Esc}{Enter}", "?", 0},                  // Esc erases the cells too
        {"123{Esc}4{Enter}", "?4", 4},
        {"{Esc}{Esc}5{Enter}", "?5", 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enter(c.keys), c.value) << c.keys;
        EXPECT_EQ(row(6), std::string(56, ' ') + c.echo) << c.keys;
    }
}

TEST_F(NumberEntryTest, EscLeavesTheCursorJustBehindThePrompt) {
    useKeys("123{Esc}");
    moveCursor(6, 57);
    EXPECT_THROW(inputNumber(), ProgramEnd);  // the script runs out while it waits
    EXPECT_EQ(cursorPosition(), (CursorPosition{6, 58, false}));
}

TEST_F(NumberEntryTest, TheCursorCellIsShownInvertedWhileWaiting) {
    useKeys("");
    setColour(8, 63);
    moveCursor(6, 57);
    EXPECT_THROW(inputNumber(), ProgramEnd);
    // The cell behind "?" (column 58) is inverted: colour 0 became 15.
    EXPECT_EQ(pixelAt(57 * 8 + 3, 5 * 16 + 1), 15);
    EXPECT_EQ(device.presentedPixels()[(5 * 16 + 1) * 640 + 57 * 8 + 3], 15);  // and shown
}

TEST_F(NumberEntryTest, LineTakesAtMost255Characters) {
    std::string keys(300, '9');
    keys += "{Enter}";
    const Wide value = enter(keys);
    // The echo wrapped over rows 6 to 9: "?" and 255 nines from column 57.
    EXPECT_EQ(row(6), std::string(56, ' ') + "?" + std::string(23, '9'));
    EXPECT_EQ(row(9), std::string(255 - 23 - 160, '9'));
    EXPECT_EQ(value, textToNumber("999999999999999999e237"));  // 18 digits count, 255 places

    // At the limit, Backspace still works and frees a place.
    EXPECT_EQ(enter(std::string(255, '1') + "{Backspace}2{Enter}"),
              textToNumber("111111111111111111e237"));
}

TEST_F(NumberEntryTest, BackspaceWrapsToTheRowAbove) {
    useKeys("ab{Backspace}{Backspace}{Backspace}{Enter}");
    moveCursor(6, 79);
    inputNumber();
    // "?" at 79, "a" at 80, "b" at row 7 column 1; three Backspaces erase b, a
    // and then the "?" cell as well is not touched (the line is empty).
    EXPECT_EQ(row(6), std::string(78, ' ') + "?");
    EXPECT_EQ(row(7), "");
}

TEST_F(NumberEntryTest, TypedActingCodesActInTheEchoAndStayInTheLine) {
    // Ctrl+I is a tab: echoed as blanks to the tab stop at column 66; the
    // parse skips it.
    EXPECT_EQ(enter("\t4{Enter}"), 4);
    EXPECT_EQ(row(6), std::string(56, ' ') + "?" + std::string(8, ' ') + "4");
}

}  // namespace
}  // namespace zins
