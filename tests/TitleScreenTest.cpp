// The title screen the menu paints, and the footer repaint of the summaries,
// checked on pixels.
#include <gtest/gtest.h>

#include <vector>

#include "app/replay/Replay.h"
#include "screen/console/Console.h"
#include "screen/io/Display.h"
#include "screen/GraphicsKit.h"
#include "screen/device/CodePage437.h"
#include "shell/ScreenFrame.h"

namespace zins {
namespace {

// Copies the screen's colour numbers out row by row, so the pixel at (x, y) sits at index y *
// kScreenWidth + x. The copy keeps an earlier picture for comparison after later drawing has
// changed the screen.
std::vector<std::uint8_t> snapshot() {
    const Frame frame = currentFrame();
    return {frame.pixels, frame.pixels + kScreenWidth * kScreenHeight};
}

// The start-up is replayed before each test, so a footer repainted by drawFooter in one test is
// not the starting picture of the next.
class TitleScreenTest : public ::testing::Test {
protected:
    void SetUp() override { replay(""); }  // start-up to the first menu prompt
};

TEST_F(TitleScreenTest, ClearedScreenShowsWhiteThroughColourZero) {
    EXPECT_EQ(pixelAt(320, 200), 0);
    EXPECT_EQ(currentPalette()[0], (Rgb{255, 255, 255}));
    EXPECT_EQ(currentPalette()[8], (Rgb{0x55, 0x55, 0x55}));
}

TEST_F(TitleScreenTest, FrameLinesAndBars) {
    // ASSERT rather than EXPECT: a missing line stops the test at its first wrong pixel instead of
    // failing once for each column.
    for (int x = 0; x < kScreenWidth; ++x) {
        ASSERT_EQ(pixelAt(x, 0), 8) << "outline at x " << x;
        ASSERT_EQ(pixelAt(x, 16), 8) << "header line at x " << x;
        ASSERT_EQ(pixelAt(x, 341), 8) << "menu line at x " << x;
        ASSERT_EQ(pixelAt(x, 463), 8) << "footer line at x " << x;
        ASSERT_EQ(pixelAt(x, 479), 8) << "outline at x " << x;
    }
    for (int y = 0; y < kScreenHeight; ++y) {
        ASSERT_EQ(pixelAt(0, y), 8) << "outline at y " << y;
        ASSERT_EQ(pixelAt(639, y), 8) << "outline at y " << y;
    }
    EXPECT_EQ(pixelAt(5, 8), 9);     // header bar left of the title
    EXPECT_EQ(pixelAt(634, 8), 9);   // and right of it
    EXPECT_EQ(pixelAt(150, 470), 15);  // footer bar between "Version 1" and the maker line
}

TEST_F(TitleScreenTest, TitleKeepsTheBarsBlueBetweenItsLetters) {
    int white = 0, blue = 0;
    // The text must match the painted title, since its advance sets where counting ends. The end
    // is exclusive, so 640 is still allowed and the loop reads no pixel beyond column 639.
    const int end = 110 + pixelTextAdvance(kTitleSlot, 1, ">>>>            Zins - Berechnungen            <<<<");
    ASSERT_LE(end, 640);
    for (int y = 1; y < 16; ++y)
        for (int x = 110; x < end; ++x) {
            white += pixelAt(x, y) == 15;
            blue += pixelAt(x, y) == 9;
        }
    // The first check shows that letters are there at all. The second fails if the text brings its
    // own background: the bar's colour 9 would then vanish between the letters.
    EXPECT_GT(white, 200);
    EXPECT_GT(blue, white);
}

TEST_F(TitleScreenTest, DrawFooterRepaintsOnlyTheLeftOfTheFooterStrip) {
    const auto before = snapshot();
    drawFooter();
    const auto after = snapshot();
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // The strip inside the frame: column 0 is the outline, row 463 the footer line and row
            // 479 the outline again. Both ends count, so column 551 must already be unchanged.
            const bool repainted = x >= 1 && x <= 550 && y >= 464 && y <= 478;
            const auto i = static_cast<std::size_t>(y * kScreenWidth + x);
            if (repainted) {
                ASSERT_TRUE(after[i] == 15 || after[i] == 8) << x << "," << y;
            } else {
                ASSERT_EQ(after[i], before[i]) << x << "," << y;
            }
        }
    // "Version 1" at x 4 is gone.
    for (int y = 464; y <= 478; ++y)
        for (int x = 1; x < 60; ++x) ASSERT_EQ(after[static_cast<std::size_t>(y * kScreenWidth + x)], 15);
}

TEST_F(TitleScreenTest, TheTwoMakerLinesDiffer) {
    // The maker name stands at x 220 on the title screen and at x 222 after
    // drawFooter; the registered sign follows it directly only in the latter.
    const auto title = snapshot();
    // The title picture has to be taken before this call, which paints over the same strip.
    drawFooter();
    const auto footer = snapshot();
    // Width of the text both lines share. Within it, column 220 + x of the title must equal column
    // 222 + x of the footer, a plain shift by two.
    const int name = pixelTextAdvance(kDialogSlot, 1, cp437("ein »calvenotech"));
    for (int y = 464; y <= 478; ++y)
        for (int x = 0; x < name; ++x)
            ASSERT_EQ(title[static_cast<std::size_t>(y * kScreenWidth + 220 + x)],
                      footer[static_cast<std::size_t>(y * kScreenWidth + 222 + x)])
                << x << "," << y;
    int differing = 0;
    for (int y = 464; y <= 478; ++y)
        for (int x = 222 + name; x < 550; ++x)
            differing += title[static_cast<std::size_t>(y * kScreenWidth + x)] !=
                         footer[static_cast<std::size_t>(y * kScreenWidth + x)];
    EXPECT_GT(differing, 0);
}

TEST(TitleScreenLayout, RegisteredSignStandsInTheTwoBlanksAfterTheMakerName) {
    replay("");
    // The sign is drawn separately at x 328, so it must start no earlier than the first blank and
    // its advance must end no later than the second.
    const int blanksStart = 220 + pixelTextAdvance(kDialogSlot, 1, cp437("ein »calvenotech"));
    const int blanksEnd = blanksStart + pixelTextAdvance(kDialogSlot, 1, "  ");
    EXPECT_LE(blanksStart, 328);
    EXPECT_LE(328 + pixelTextAdvance(kDialogSlot, 0, charOf(13)), blanksEnd);
    EXPECT_LE(555 + pixelTextAdvance(kDialogSlot, 1, stampText) - 1, 638) << "the stamp leaves the strip";
    EXPECT_LT(4 + pixelTextAdvance(kLabelSlot, 1, "Version 1"), 220);
}

TEST(ExitQuestionLayout, ReturnSignStandsInTheGapAndTheQuestionEndsBeforeItsPrompt) {
    replay("");
    const std::string question = "=>    Wollen Sie das Programm wirklich verlassen  j oder      / n  ? ";
    // The first 56 characters end with "oder"; the six blanks after it are the gap. The sign's
    // parts at x 425 and 435 must both fit there, or they would run into the letters around them.
    const int gapStart = 50 + pixelTextAdvance(kDialogSlot, 1, question.substr(0, 56));
    const int gapEnd = gapStart + pixelTextAdvance(kDialogSlot, 1, "      ");
    EXPECT_LE(gapStart, 425);
    EXPECT_LE(435 + pixelTextAdvance(kDialogSlot, 0, cp437("┘")), gapEnd);
    EXPECT_LE(50 + pixelTextAdvance(kDialogSlot, 1, question), 560);
}

TEST(FooterLayout, EveryFooterTextStaysInsideItsPlace) {
    replay("");
    struct Case {
        const char* text;
        FontSlot slot;
        int x;
        int lastX;  // the last pixel column the text may reach
    };
    const Case cases[] = {
        {"ohne Gewähr und Haftung", kLabelSlot, 4, 554},
        {"ein »calvenotech  «- Programm", kDialogSlot, 220, 554},
        {"<┘ = z.Menü", kDialogSlot, 560, 638},
        {"Dazu kommen noch Gebühren für die Kreditgewährung und/oder Auszahlung.", kDialogSlot, 20, 638},
        {"Abzuziehen davon sind Gebühren (Preisabrechnungen) des Anlageinstituts.", kDialogSlot, 20, 638},
        {">>>>            Schuldzinsberechnung           <<<<", kTitleSlot, 115, 639},
        {">>>>            Habenzinsberechnung           <<<<", kTitleSlot, 115, 639},
    };
    // x plus the advance is the first column after the text; taking off 2 leaves the advance's
    // last column out of account as well. A text at x 560 may thus advance by 80 at most to stay
    // within 638.
    for (const Case& c : cases)
        EXPECT_LE(c.x + pixelTextAdvance(c.slot, 1, cp437(c.text)) - 2, c.lastX) << c.text;
    // Here the registered sign is part of the text, so the line is measured whole. Its limit of
    // 550 is the last column drawFooter repaints.
    const std::string footer = cp437("ein »calvenotech") + charOf(13) + cp437("« -Programm");
    EXPECT_LE(222 + pixelTextAdvance(kDialogSlot, 1, footer) - 2, 550);
}

}  // namespace
}  // namespace zins
