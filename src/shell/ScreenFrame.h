// ScreenFrame: the layout every screen of the program shares, in pixels of the
// 640 x 480 screen: the outline, the header line with the title strip above
// it, the footer line with the footer strip below it, and the title screen's
// painting (drawTitleScreen) and the footer of the calculators' summaries
// (showSummaryFooter, drawFooter).
#pragma once

#include <string>

namespace zins {

inline constexpr int kHeaderLineY = 16;   // titles are drawn at y 0 above it
inline constexpr int kMenuLineY = 341;    // the menu's third line
inline constexpr int kFooterLineY = 463;  // footer texts are drawn at y 466 below it
inline constexpr int kTitleY = 0;
inline constexpr int kFooterTextY = 466;

// Circled C (code 14 in the dialog font) and the maker-and-date tag; drawn at
// the right end of the footer from x 555. Built once at start-up.
extern std::string stampText;
void buildStampText();

// Outline, header line and footer line in the current foreground.
void drawScreenFrame();

// The main menu's screen: cleared, colours set (foreground textColour,
// colour 0 bright white), header and footer bars, title, footer texts,
// outline and lines.
void drawTitleScreen();

// Repaints x 1..550 of the footer strip and writes the maker line there;
// touches neither the cursor nor the colours.
void drawFooter();

// The end of both calculators' summaries: the stroke at x 555, the disclaimer
// and the way back in the footer strip; the first key swaps the disclaimer
// for the maker line (drawFooter), the second one leaves. Each wait consumes
// every key typed before it.
void showSummaryFooter();

}  // namespace zins
