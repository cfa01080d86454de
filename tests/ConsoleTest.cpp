// The console's writing rules: fit, wrap, pending wrap, scrolling, acting
// codes, print zones, and the drawing operations' rounding and clipping.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "program/ProgramEnd.h"
#include "support/FrameRecorder.h"
#include "support/ScreenFixture.h"

namespace zins {
namespace {

using testing::ScreenFixture;
using ConsoleTest = ScreenFixture;

// The fit rule: a text that does not fit into the rest of the row starts on
// the next row; one that fills the row up to column 80 stays.
TEST_F(ConsoleTest, FitRuleMovesTextThatDoesNotFitToTheNextRow) {
    struct Case {
        int column;
        int length;
        CursorPosition start;  // where the text's first character lands
    };
    const Case cases[] = {
        {75, 6, {1, 75}},   // ends exactly in column 80
        {75, 7, {2, 1}},    // one too long
        {1, 80, {1, 1}},    // a whole row
        {2, 80, {2, 1}},
        {5, 81, {1, 5}},    // longer than a row: starts at the cursor and wraps
    };
    for (const Case& c : cases) {
        setGraphicsScreen();
        moveCursor(1, c.column);
        printText(std::string(static_cast<std::size_t>(c.length), 'x'));
        EXPECT_EQ(cellCharacter(c.start.row, c.start.column), 'x') << c.column << "+" << c.length;
        if (c.start.column > 1) {
            EXPECT_FALSE(cellCharacter(c.start.row, c.start.column - 1));
        }
    }
}

TEST_F(ConsoleTest, TextWrapsAfterColumn80) {
    moveCursor(3, 79);
    printText(std::string(81, 'a') + "b");  // 82 characters: no fit rule
    EXPECT_EQ(row(3), std::string(78, ' ') + "aa");
    EXPECT_EQ(row(4), std::string(79, 'a') + "b");
    EXPECT_EQ(cursorPosition(), (CursorPosition{5, 1, false}));
}

TEST_F(ConsoleTest, LastCellOfRow30DefersTheScroll) {
    moveCursor(1, 1);
    printText("top");
    moveCursor(30, 78);
    printText("end");
    EXPECT_EQ(cursorPosition(), (CursorPosition{30, 80, true}));
    EXPECT_EQ(row(1), "top");  // nothing scrolled yet

    printText("!");  // the next character scrolls first
    EXPECT_EQ(row(29), std::string(77, ' ') + "end");
    EXPECT_EQ(row(30), "!");
    EXPECT_EQ(row(1), "");
}

TEST_F(ConsoleTest, EndLineAfterPendingWrapScrollsAndEndsTheLine) {
    moveCursor(30, 80);
    printText("z");
    endLine();
    // One scroll for the deferred wrap, one for the line end on row 30.
    EXPECT_EQ(row(28), std::string(79, ' ') + "z");
    EXPECT_EQ(cursorPosition(), (CursorPosition{30, 1, false}));
}

TEST_F(ConsoleTest, MoveCursorDropsAPendingWrap) {
    moveCursor(30, 80);
    printText("z");
    moveCursor(10, 10);
    printText("a");
    EXPECT_EQ(row(30), std::string(79, ' ') + "z");
}

TEST_F(ConsoleTest, ScrollingMovesPixelsAndClearsTheBottomRow) {
    drawLine(0, 20, 639, 20, 4);
    fillBox(0, 470, 10, 470, 5);
    moveCursor(30, 1);
    endLine();
    EXPECT_EQ(pixelAt(100, 4), 4);
    EXPECT_EQ(pixelAt(100, 20), 0);
    EXPECT_EQ(pixelAt(5, 454), 5);
    EXPECT_EQ(pixelAt(5, 470), 0);
}

TEST_F(ConsoleTest, CharactersOverwriteTheirWholeCell) {
    fillBox(0, 0, 639, 479, 12);
    setColour(9);
    moveCursor(1, 1);
    printText(" I");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(pixelAt(x, y), 0) << x << "," << y;  // a blank erases
    int glyphPixels = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x) {
            EXPECT_TRUE(pixelAt(x, y) == 0 || pixelAt(x, y) == 9);
            glyphPixels += pixelAt(x, y) == 9;
        }
    EXPECT_GT(glyphPixels, 5);
    EXPECT_EQ(pixelAt(16, 0), 12);  // the next cell is untouched
}

// Rewriting a cell with the same character is skipped only while nothing
// else has touched the pixels since.
TEST_F(ConsoleTest, RewritingACellRedrawsItAfterOtherDrawing) {
    const auto cellPixels = [] {
        std::string pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) pixels += static_cast<char>('a' + pixelAt(x, y));
        return pixels;
    };
    moveCursor(1, 1);
    printText("W");
    const std::string drawn = cellPixels();
    for (const auto& overDraw : std::vector<std::function<void()>>{
             [] { fillBox(0, 0, 7, 15, 6); },
             [] { drawLine(0, 3, 7, 3, 2); },
             [] { invertCursorCell(); },
             [] { setPixel(4, 4, 1); },
             [] { clearScreen(); },
             [] {  // the blank row 2 scrolls into row 1
                 moveCursor(30, 1);
                 endLine();
             },
         }) {
        overDraw();
        moveCursor(1, 1);
        printText("W");
        EXPECT_EQ(cellPixels(), drawn);
    }
    setColour(4);
    moveCursor(1, 1);
    printText("W");  // the same character in another colour
    EXPECT_NE(cellPixels(), drawn);
}

// The ten acting codes, written through printText.
TEST_F(ConsoleTest, ActingCodes) {
    struct Case {
        const char* name;
        CursorPosition from;
        std::string text;
        CursorPosition to;
    };
    const Case cases[] = {
        {"tab from column 1", {5, 1}, "\t", {5, 2}},
        {"tab from column 2", {5, 2}, "\t", {5, 10}},
        {"tab from column 11", {5, 11}, "\t", {5, 18}},
        {"line feed", {5, 7}, "\n", {6, 1}},
        {"carriage return", {5, 7}, "\r", {6, 1}},
        {"home", {5, 7}, "\x0b", {1, 1}},
        {"right", {5, 7}, "\x1c", {5, 8}},
        {"right wraps", {5, 80}, "\x1c", {6, 1}},
        {"right stops at the end", {30, 80}, "\x1c", {30, 80}},
        {"left", {5, 7}, "\x1d", {5, 6}},
        {"left wraps", {5, 1}, "\x1d", {4, 80}},
        {"left stops at home", {1, 1}, "\x1d", {1, 1}},
        {"up", {5, 7}, "\x1e", {4, 7}},
        {"up stops at row 1", {1, 7}, "\x1e", {1, 7}},
        {"down", {5, 7}, "\x1f", {6, 7}},
        {"down stops at row 30", {30, 7}, "\x1f", {30, 7}},
    };
    for (const Case& c : cases) {
        setGraphicsScreen();
        moveCursor(c.from.row, c.from.column);
        printText(c.text);
        EXPECT_EQ(cursorPosition(), c.to) << c.name;
        EXPECT_EQ(row(c.from.row), "") << c.name << ": wrote no glyph";
    }
}

TEST_F(ConsoleTest, FormFeedClearsTheScreen) {
    fillBox(0, 0, 639, 479, 3);
    moveCursor(9, 9);
    printText("ab\x0c" "c");
    EXPECT_EQ(row(9), "");
    EXPECT_EQ(row(1), "c");
    EXPECT_EQ(pixelAt(639, 479), 0);
}

TEST_F(ConsoleTest, BellQueuesTheBeepAndPrintsNothing) {
    moveCursor(2, 2);
    printText("a\x07" "b");
    EXPECT_EQ(row(2), " ab");
    ASSERT_EQ(device.toneLog().size(), 1u);
    EXPECT_EQ(device.toneLog()[0].tone.timerDivisor, 1492);
    EXPECT_EQ(device.toneLog()[0].tone.durationSubticks, 144);  // 4.5 ticks
}

TEST_F(ConsoleTest, OtherControlCodesPrintTheirGlyphs) {
    moveCursor(1, 1);
    printText(std::string{'\x08', '\x00', '\x01'});
    EXPECT_EQ(cellCharacter(1, 1), 8);
    EXPECT_EQ(cellCharacter(1, 2), 0);
    EXPECT_EQ(cellCharacter(1, 3), 1);
}

TEST_F(ConsoleTest, PrintZones) {
    struct Case {
        int column;
        CursorPosition to;
    };
    const Case cases[] = {
        {1, {1, 15}},   // on a zone start: a whole zone
        {2, {1, 15}},
        {15, {1, 29}},
        {43, {1, 57}},
        {44, {1, 57}},
        {56, {1, 57}},
        {57, {2, 1}},   // no zone would end before column 80: line end
        {70, {2, 1}},
        {80, {2, 1}},
    };
    for (const Case& c : cases) {
        setGraphicsScreen();
        moveCursor(1, c.column);
        nextPrintZone();
        EXPECT_EQ(cursorPosition(), c.to) << "from column " << c.column;
    }
}

TEST_F(ConsoleTest, PrintZoneBlanksEraseWhatTheyCover) {
    moveCursor(4, 1);
    printText(std::string(40, '#'));
    moveCursor(4, 3);
    nextPrintZone();
    EXPECT_EQ(row(4), "##" + std::string(12, ' ') + std::string(26, '#'));
}

TEST_F(ConsoleTest, SetColourBackgroundRecoloursColourZeroWithoutDrawing) {
    setColour(std::nullopt, 63);
    EXPECT_EQ(currentPalette()[0], (Rgb{255, 255, 255}));
    EXPECT_EQ(pixelAt(300, 300), 0);
    clearScreen();
    EXPECT_EQ(currentPalette()[0], (Rgb{255, 255, 255}));  // a clear keeps it white

    setColour(8 + 16, 64 + 1);  // low four and low six bits count
    EXPECT_EQ(foregroundColour(), 8);
    EXPECT_EQ(currentPalette()[0], (Rgb{0, 0, 0xAA}));
}

TEST_F(ConsoleTest, EveryDisplayValueOfColourZero) {
    // All 64 rgbRGB values as 0xRRGGBB: strong bits 1, 2, 4 (blue, green, red)
    // give 0xAA, weak bits 8, 16, 32 give 0x55.
    constexpr std::array<std::uint32_t, 64> kExpected = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAAAA00, 0xAAAAAA,  // 0
        0x000055, 0x0000FF, 0x00AA55, 0x00AAFF, 0xAA0055, 0xAA00FF, 0xAAAA55, 0xAAAAFF,  // 8
        0x005500, 0x0055AA, 0x00FF00, 0x00FFAA, 0xAA5500, 0xAA55AA, 0xAAFF00, 0xAAFFAA,  // 16
        0x005555, 0x0055FF, 0x00FF55, 0x00FFFF, 0xAA5555, 0xAA55FF, 0xAAFF55, 0xAAFFFF,  // 24
        0x550000, 0x5500AA, 0x55AA00, 0x55AAAA, 0xFF0000, 0xFF00AA, 0xFFAA00, 0xFFAAAA,  // 32
        0x550055, 0x5500FF, 0x55AA55, 0x55AAFF, 0xFF0055, 0xFF00FF, 0xFFAA55, 0xFFAAFF,  // 40
        0x555500, 0x5555AA, 0x55FF00, 0x55FFAA, 0xFF5500, 0xFF55AA, 0xFFFF00, 0xFFFFAA,  // 48
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,  // 56
    };
    for (int value = 0; value < 64; ++value) {
        const std::uint32_t rgb = kExpected[static_cast<std::size_t>(value)];
        const Rgb expected{static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                           static_cast<std::uint8_t>(rgb)};
        EXPECT_EQ(rgbOfDisplayValue(value), expected) << "display value " << value;
        // Colour 0 shows it; the other fifteen colours stay.
        setColourZeroDisplay(value);
        EXPECT_EQ(currentPalette()[0], expected) << "display value " << value;
    }
}

TEST_F(ConsoleTest, FillBoxBottomStripInColour63PaintsColour15) {
    fillBox(0, 463, 639, 479, 63);
    for (int y = 462; y <= 479; ++y) EXPECT_EQ(pixelAt(320, y), y >= 463 ? 15 : 0) << y;
}

// Coordinates are rounded half to even; what lies outside is not drawn.
TEST_F(ConsoleTest, DrawingCoordinatesRoundHalfToEvenAndClip) {
    drawLine(0.5, 2.5, 3.5, 2.5, 1);  // x 0..4, y 2
    EXPECT_EQ(pixelAt(0, 2), 1);
    EXPECT_EQ(pixelAt(4, 2), 1);
    EXPECT_EQ(pixelAt(5, 2), 0);
    EXPECT_EQ(pixelAt(2, 3), 0);

    fillBox(-50, -50, 1.5, 1.49, 2);  // x ..2, y ..1
    EXPECT_EQ(pixelAt(2, 1), 2);
    EXPECT_EQ(pixelAt(3, 1), 0);
    EXPECT_EQ(pixelAt(0, 2), 1);

    drawBox(630, 470, 700, 500, 3);  // only the left and top edges are on screen
    EXPECT_EQ(pixelAt(630, 479), 3);
    EXPECT_EQ(pixelAt(639, 470), 3);
    EXPECT_EQ(pixelAt(639, 479), 0);

    drawLine(1e300, 5, -1e300, 5, 4);  // huge coordinates clip, no overflow
    EXPECT_EQ(pixelAt(320, 5), 4);
    drawLine(std::nan(""), 7, 10, 7, 5);  // NaN draws nothing
    EXPECT_EQ(pixelAt(5, 7), 0);
    drawLine(-100000, -100000, 100000, 100000, 6);  // slanted, far ends
    EXPECT_EQ(pixelAt(240, 240), 6);
}

TEST_F(ConsoleTest, DrawingWithoutColourUsesTheForeground) {
    setColour(13);
    drawLine(10, 10, 10, 20);
    drawBox(20, 20, 30, 30);
    EXPECT_EQ(pixelAt(10, 15), 13);
    EXPECT_EQ(pixelAt(30, 25), 13);
    EXPECT_EQ(pixelAt(25, 25), 0);
}

TEST_F(ConsoleTest, OutOfRangeArgumentsEndTheProgramWithAReport) {
    const auto endsWithError = [](auto call) {
        try {
            call();
        } catch (const ProgramEnd& end) {
            return end.reason == EndReason::Error && !end.message.empty();
        }
        return false;
    };
    EXPECT_TRUE(endsWithError([] { moveCursor(0, 1); }));
    EXPECT_TRUE(endsWithError([] { moveCursor(31, 1); }));
    EXPECT_TRUE(endsWithError([] { moveCursor(1, 81); }));
    EXPECT_TRUE(endsWithError([] { charOf(256); }));
    EXPECT_TRUE(endsWithError([] { charOf(-1); }));
    EXPECT_EQ(charOf(255), std::string(1, '\xff'));
}

// A computation's frame check counts the calls the device knows to be quiet
// instead of making them: its answers must be frameDue's, call for call, and
// once it hands the count back the device must have counted every call, so
// that the next computation's frames fall where they did.
TEST_F(ConsoleTest, FrameCheckAnswersAsFrameDueCallForCall) {
    constexpr int kCalls = 1000;
    for (const int every : {1, 2, 7, 300, 5000}) {
        SCOPED_TRACE("a frame every " + std::to_string(every) + " calls");
        testing::FrameRecorder plain(every);
        attachDevice(&plain);
        std::vector<bool> plainAnswers;
        for (int call = 0; call < kCalls; ++call) plainAnswers.push_back(frameDue());

        testing::FrameRecorder counted(every);
        attachDevice(&counted);
        std::vector<bool> countedAnswers;
        FrameCheck first;
        for (int call = 0; call < kCalls / 2; ++call) countedAnswers.push_back(first.due());
        first.handBack();
        // A second computation goes on from there, in runs of up to 30
        // steps that take the quiet calls of up to 37 ahead.
        FrameCheck second;
        for (int call = kCalls / 2; call < kCalls;) {
            const std::uint32_t quiet = second.takeQuiet(37);
            std::uint32_t step = 0;
            for (; step < 30 && call < kCalls; ++step, ++call)
                countedAnswers.push_back(step < quiet ? false : second.due());
            if (step < quiet) second.giveBack(quiet - step);
        }
        second.handBack();
        EXPECT_EQ(countedAnswers, plainAnswers);
        // A frame presented now shows the device's count.
        printText("x");
        presentFrame();
        ASSERT_EQ(counted.frames.size(), 1u);
        EXPECT_EQ(counted.frames.front().first, kCalls);
        attachDevice(&device);
    }
}

}  // namespace
}  // namespace zins
