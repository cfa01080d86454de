// Display: the 640 x 480 screen of colour numbers and what the monitor shows.
//
// Owns the pixel grid (one colour number 0..15 a pixel, x 0..639 left to
// right, y 0..479 top down), the display colour of colour number 0 (a 6-bit
// rgbRGB value) and the active Device through which frames, keys, the clock
// and tones reach the machine. Colour numbers become RGB only when a frame is
// presented, so changing the display colour of colour 0 recolours the screen
// without touching a pixel.
//
// It never draws characters or shapes (Console.h, GraphicsKit.h do that) and
// never clips: callers pass coordinates inside the screen.
#pragma once

#include <array>
#include <cstdint>

#include "screen/device/Device.h"

namespace zins {

// The device every service talks to. Set by runProgram before start-up.
void attachDevice(Device* device);
Device& device();

// All pixels colour 0, colour 0 black.
void resetDisplay();

inline std::uint8_t* pixelRow(int y);
std::uint8_t pixelAt(int x, int y);
void setPixel(int x, int y, int colour);
// Sets the pixels x0..x1 of row y (x0 <= x1) to one colour.
void fillPixelSpan(int y, int x0, int x1, int colour);
// Moves every pixel row up by rowsOfPixels and fills the rows freed at the
// bottom with colour 0.
void scrollPixelsUp(int rowsOfPixels);
// Colour number c becomes 15 - c in the rectangle.
void invertPixels(int x0, int y0, int x1, int y1);

// The display colour of colour number 0, a 6-bit value: strong bits 1 (blue),
// 2 (green), 4 (red) give two thirds, weak bits 8, 16, 32 one third of full
// intensity; 0 is black, 63 bright white.
void setColourZeroDisplay(int sixBitValue);
int colourZeroDisplay();
Rgb rgbOfDisplayValue(int sixBitValue);
// The display colours of the 16 colour numbers as they stand now.
std::array<Rgb, 16> currentPalette();

// Notes a change made straight into pixelRow().
void markDisplayChanged();
// The console's own note after redrawing whole cells: the frame changed, but
// no other cell's pixels did (see detail::pixelEpoch).
void markCellsRedrawn();

Frame currentFrame();
// Presents the frame if anything changed since it was last presented.
void presentIfChanged();
// In long computations: presents at display rate, cheap to call often.
void keepDisplayAlive();

namespace detail {
extern std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels;
extern std::uint64_t changeCount;
// Grows with every change of pixels other than the console's cell redraws; a
// cell drawn in the current epoch still shows exactly what was drawn.
extern std::uint64_t pixelEpoch;
}  // namespace detail

inline std::uint8_t* pixelRow(int y) { return detail::pixels.data() + y * kScreenWidth; }

}  // namespace zins
