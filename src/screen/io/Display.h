// Display: the 640 x 480 screen of colour numbers and what the monitor shows.
//
// Owns the pixel grid (one colour number 0..15 a pixel, x 0..639 left to
// right, y 0..479 top down), the display colour of colour number 0 (a 6-bit
// rgbRGB value), every write to them and the tracking of what changed since a
// frame was last handed out for presenting. Colour numbers become RGB only when
// a frame is presented, so changing the display colour of colour 0 recolours
// the screen without touching a pixel.
//
// It never draws characters or shapes (Console.h, GraphicsKit.h do that),
// never talks to the device (ActiveDevice.h presents its frames) and never
// clips: callers pass coordinates inside the screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "screen/device/Device.h"

namespace zins {

// A character cell of the console, in pixels.
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;

// All pixels colour 0, colour 0 black; the next frame counts as changed.
void resetDisplay();
// All pixels colour 0; the colours stay.
void clearPixels();

std::uint8_t pixelAt(int x, int y);
void setPixel(int x, int y, int colour);
// Sets the pixels x0..x1 of row y (x0 <= x1) to one colour.
void fillPixelSpan(int y, int x0, int x1, int colour);
// Sets the pixels of row y from x0 on whose mask entry is not 0 to one colour
// and leaves the others: a glyph row without background.
void paintPixelMask(int y, int x0, std::span<const std::uint8_t> mask, int colour);
// Moves every pixel row up by rowsOfPixels and fills the rows freed at the
// bottom with colour 0.
void scrollPixelsUp(int rowsOfPixels);
// Colour number c becomes 15 - c in the rectangle.
void invertPixels(int x0, int y0, int x1, int y1);

// Cell writes: they leave the pixel epoch as it is (see pixelEpoch).
// One character cell at (x0, y0): the set bits of each of its 16 glyph rows
// (leftmost pixel in the top bit) in the foreground, the other pixels colour 0.
void writeGlyphCell(int x0, int y0, const std::array<std::uint8_t, kCellHeight>& glyphRows, int foreground);
// Copies a block of colour numbers, rows of `width` pixels top down, to
// (x0, y0): a run of cells written in one go.
void blitCellPixels(int x0, int y0, int width, std::span<const std::uint8_t> colours);
// Grows with every pixel change other than cell writes. A cell written while
// the epoch stands still shows exactly what was written, so its writer may
// skip writing the same cell again.
std::uint64_t pixelEpoch();

// The display colour of colour number 0, a 6-bit value: strong bits 1 (blue),
// 2 (green), 4 (red) give two thirds, weak bits 8, 16, 32 one third of full
// intensity; 0 is black, 63 bright white.
void setColourZeroDisplay(int sixBitValue);
Rgb rgbOfDisplayValue(int sixBitValue);
// The display colours of the 16 colour numbers as they stand now.
std::array<Rgb, 16> currentPalette();

// The screen as it stands; the pixels stay valid until the next write.
Frame currentFrame();
// The frame, if anything changed since the last frame taken here; taking it
// counts it as presented.
std::optional<Frame> takeChangedFrame();
// Grows with every change of pixels or colours.
std::uint64_t displayChangeCount();

}  // namespace zins
