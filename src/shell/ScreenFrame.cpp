/*
 * Paints the title screen, the frame and the footer strip. The title screen takes its colours from
 * the shared set and its tag from stampText, so assignColours and buildStampText must have run
 * first. The summary footer goes in steps: it draws into the strip, waits for a key, lets
 * drawFooter repaint the left part, and waits again.
 */
#include "shell/ScreenFrame.h"

#include "screen/console/Console.h"
#include "screen/GraphicsKit.h"
#include "screen/io/Keyboard.h"
#include "screen/device/CodePage437.h"
#include "shell/ColourSet.h"

namespace zins {
namespace {

// Parts the disclaimer (later the maker line) from the way back.
constexpr int kFooterStrokeX = 555;

}  // namespace

std::string stampText;

void buildStampText() { stampText = charOf(14) + "calv. 2026"; }

void drawScreenFrame() {
    drawBox(0, 0, 639, 479);
    drawLine(0, kHeaderLineY, 639, kHeaderLineY);
    drawLine(0, kFooterLineY, 639, kFooterLineY);
}

void drawTitleScreen() {
    clearScreen();
    setColour(colours.textColour, colours.paperColour);
    fillBox(0, 0, 639, 16, colours.headerBarColour);
    fillBox(0, 463, 639, 479, colours.footerBarColour);
    drawPixelText(kTitleY, 110, colours.titleColour, kTitleSlot, 1,
                  ">>>>            Zins - Berechnungen            <<<<");
    drawPixelText(kFooterTextY, 220, colours.textColour, kDialogSlot, 1, cp437("ein »calvenotech  «- Programm"));
    drawPixelText(kFooterTextY, 4, colours.secondTextColour, kLabelSlot, 1, "Version 1");
    drawPixelText(kFooterTextY, 328, colours.textColour, kDialogSlot, 1, charOf(13));
    drawPixelText(kFooterTextY, 555, colours.textColour, kDialogSlot, 1, stampText);
    // The outline and lines come after the bars, which also fill rows 16 and 463 and would paint
    // over them.
    drawBox(0, 0, 639, 479);
    drawLine(0, kHeaderLineY, 639, kHeaderLineY);
    drawLine(0, kMenuLineY, 639, kMenuLineY);
    drawLine(0, kFooterLineY, 639, kFooterLineY);
}

void drawFooter() {
    // Starting at x 1 and ending at y 478 spares the outline; stopping at x 550 keeps the stroke
    // at 555 and the text from 560.
    fillBox(1, 464, 550, 478, colours.paperColour);
    drawPixelText(kFooterTextY, 222, colours.textColour, kDialogSlot, 1,
                  cp437("ein »calvenotech") + charOf(13) + cp437("« -Programm"));
}

void showSummaryFooter() {
    drawLine(kFooterStrokeX, 464, kFooterStrokeX, 478, colours.textColour);
    drawPixelText(kFooterTextY, 4, colours.textColour, kLabelSlot, 1, cp437("ohne Gewähr und Haftung"));
    drawPixelText(kFooterTextY, 560, colours.textColour, kDialogSlot, 1, cp437("<┘ = z.Menü"));
    waitForKeyAndDrain();
    drawFooter();
    waitForKeyAndDrain();
}

}  // namespace zins
