// GraphicsKit: texts in proportional bitmap fonts at pixel positions.
//
// Fonts are registered under slot numbers; a text is drawn glyph by glyph
// from its top-left corner, painting only the glyphs' own pixels (no
// background) in one colour, x growing by each glyph's width plus a character
// spacing. Pixel coordinates: x 0..639, y 0..479 from the top left; pixels
// outside the screen are not drawn. It never moves the console cursor.
//
// It also remembers the texts it has drawn, so that the screen can be read as
// text (ScreenText.h): which of them still show is read off the pixels.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console/BitmapFont.h"

namespace zins {

using FontSlot = int;

// The program's four fonts (built in from data/fonts).
inline constexpr FontSlot kDialogSlot = 31;  // bold, 12 px: footer and dialog texts
inline constexpr FontSlot kSmallSlot = 32;   // 8 px: registered, never drawn
inline constexpr FontSlot kTitleSlot = 34;   // 16 px: title bars
inline constexpr FontSlot kLabelSlot = 35;   // 12 px: "Version 1", the disclaimer

// The size of the kit's working buffer; it needs at least 1024 bytes.
inline constexpr std::size_t kKitBufferBytes = 4096;

// Sets up the kit's working buffer. When it cannot, a beep sounds, the
// console says so at row 1, waits for a key and the program ends.
void initGraphicsKit(std::size_t bufferBytes = kKitBufferBytes);
// Stores a font under a slot (a later call for the slot replaces it).
void registerFont(FontSlot slot, const BitmapFont& font);
// Draws text with its first glyph's top-left corner at (x, y). Codes above
// the font's last code are skipped without moving; an empty text or an
// unregistered slot draws nothing. The colour's low four bits count.
void drawPixelText(int y, int x, int colour, FontSlot slot, int spacing, std::string_view text);
// How far x moves when the text is drawn (0 for an unregistered slot).
int pixelTextAdvance(FontSlot slot, int spacing, std::string_view text);

// A text drawn through drawPixelText, with the box its glyphs cover.
struct DrawnPixelText {
    int x = 0, y = 0, width = 0, height = 0;
    int colour = 0;  // low four bits
    FontSlot slot = 0;
    int spacing = 0;
    std::string text;  // code page 437, as drawn
};

// The drawn texts that the screen still shows, in the order drawn. A text
// shows while more than half of its glyph pixels keep its colour and that
// colour looks different from the rest of its box (a text painted over in
// the colour of the paper around it is gone). Drawing the same text at the
// same place again replaces the earlier one.
std::vector<DrawnPixelText> shownPixelTexts();

}  // namespace zins
