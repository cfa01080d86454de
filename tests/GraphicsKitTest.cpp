// The graphics kit: drawing pixel texts in registered fonts, and the BDF
// parse the fonts come from.
#include <gtest/gtest.h>

#include <string>

#include "program/ProgramEnd.h"
#include "screen/GraphicsKit.h"
#include "screen/console/BitmapFont.h"
#include "support/BdfParse.h"
#include "support/ScreenFixture.h"

namespace zins {
namespace {

using testing::ScreenFixture;
using testing::parseBdf;

// Three glyphs: code 0 blank (width 2), code 1 a 3 x 2 block with a hole,
// code 2 a single pixel (width 1). Height 3, codes up to 2.
constexpr const char* kTinyFont = R"(STARTFONT 2.1
FONT tiny
SIZE 3 75 75
FONTBOUNDINGBOX 3 3 0 0
STARTPROPERTIES 2
FONT_ASCENT 2
FONT_DESCENT 1
ENDPROPERTIES
CHARS 3
STARTCHAR zero
ENCODING 0
DWIDTH 2 0
BBX 0 0 0 0
BITMAP
ENDCHAR
STARTCHAR block
ENCODING 1
DWIDTH 3 0
BBX 3 2 0 0
BITMAP
E0
A0
ENDCHAR
STARTCHAR dot
ENCODING 2
DWIDTH 1 0
BBX 1 1 0 -1
BITMAP
80
ENDCHAR
ENDFONT
)";

class GraphicsKitTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        initGraphicsKit();
        std::string problem;
        font = *parseBdf(kTinyFont, &problem);
        registerFont(40, font);
    }
    BitmapFont font;
};

TEST_F(GraphicsKitTest, BdfGlyphsAreTopAlignedInTheFontHeight) {
    ASSERT_EQ(font.height, 3);
    ASSERT_EQ(font.lastCode(), 2);
    EXPECT_EQ(font.glyphs[1].width, 3);
    EXPECT_TRUE(font.glyphs[1].pixel(1, 0));
    EXPECT_FALSE(font.glyphs[1].pixel(1, 1));  // the hole
    EXPECT_FALSE(font.glyphs[1].pixel(0, 2));
    EXPECT_TRUE(font.glyphs[2].pixel(0, 2));  // below the baseline
}

TEST_F(GraphicsKitTest, PaintsOnlyGlyphPixelsAndAdvancesByWidthPlusSpacing) {
    fillBox(0, 0, 40, 10, 6);
    drawPixelText(1, 10, 12 + 16, 40, 2, std::string{'\x01', '\x00', '\x02'});
    // block at x 10..12, then x += 3 + 2; blank 15..16, x += 2 + 2; dot at 19
    EXPECT_EQ(pixelAt(10, 1), 12);  // colour taken modulo 16
    EXPECT_EQ(pixelAt(12, 2), 12);
    EXPECT_EQ(pixelAt(11, 2), 6);   // clear bits leave the screen as it was
    EXPECT_EQ(pixelAt(13, 1), 6);
    EXPECT_EQ(pixelAt(19, 3), 12);
    EXPECT_EQ(pixelAt(19, 2), 6);
    EXPECT_EQ(pixelTextAdvance(40, 2, std::string{'\x01', '\x00', '\x02'}), 3 + 2 + 2 + 2 + 1 + 2);
}

TEST_F(GraphicsKitTest, CodesAboveTheLastCodeAreSkippedWithoutMoving) {
    drawPixelText(0, 0, 9, 40, 0, std::string{'\x03', 'A', '\x02'});
    EXPECT_EQ(pixelAt(0, 2), 9);  // the dot lands where the text started
    EXPECT_EQ(pixelTextAdvance(40, 0, "\x03" "A"), 0);
}

TEST_F(GraphicsKitTest, EmptyTextOrUnregisteredSlotDrawsNothingAndLeavesTheCursor) {
    moveCursor(7, 9);
    const auto changesBefore = displayChangeCount();
    drawPixelText(0, 0, 9, 40, 1, "");
    drawPixelText(0, 0, 9, 33, 1, "\x01\x01");
    EXPECT_EQ(displayChangeCount(), changesBefore);
    EXPECT_EQ(cursorPosition(), (CursorPosition{7, 9, false}));
}

TEST_F(GraphicsKitTest, TextsReachingPastTheScreenAreClipped) {
    drawPixelText(478, 638, 9, 40, 0, "\x01\x01");
    EXPECT_EQ(pixelAt(639, 478), 9);
    EXPECT_EQ(pixelAt(638, 479), 9);
    EXPECT_EQ(pixelAt(639, 479), 0);  // the block's hole
}

TEST_F(GraphicsKitTest, MalformedBdfIsRefusedWithAReason) {
    const char* broken[] = {
        "",
        "FONT x\n",
        "STARTFONT 2.1\nENDFONT\n",
        "STARTFONT 2.1\nFONT_ASCENT 2\nFONT_DESCENT 0\nSTARTCHAR a\nENCODING 1\nDWIDTH 1 0\nBBX 1 2 0 0\nBITMAP\n80\nENDCHAR\n",
        "STARTFONT 2.1\nFONT_ASCENT 2\nFONT_DESCENT 0\nSTARTCHAR a\nENCODING 1\nDWIDTH 1 0\nBBX 1 1 0 0\nBITMAP\nZZ\nENDCHAR\n",
        "STARTFONT 2.1\nFONT_ASCENT 2\nFONT_DESCENT 0\nSTARTCHAR a\nENCODING 1\nBITMAP\n",
    };
    for (const char* text : broken) {
        std::string problem;
        EXPECT_FALSE(parseBdf(text, &problem)) << text;
        EXPECT_FALSE(problem.empty()) << text;
    }
}

TEST_F(GraphicsKitTest, TooSmallWorkingBufferEndsTheProgramWithItsMessage) {
    useKeys("x");
    try {
        initGraphicsKit(1023);
        FAIL() << "the kit started without its buffer";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.reason, EndReason::Error);
    }
    EXPECT_EQ(row(1), "LAUFZEITFEHLER: POWERGRAPH GRAPHIKPUFFER KONNTE NICHT EINGERICHTET WERDEN.");
    EXPECT_NE(row(2).find("1024"), std::string::npos);
    ASSERT_EQ(device.toneLog().size(), 1u);
    EXPECT_EQ(device.toneLog()[0].tone.frequencyHz, 800);
    EXPECT_EQ(device.keysTaken(), 1u);  // it waited for the key
}

}  // namespace
}  // namespace zins
