/*
 * Stores the screen as one byte a pixel and counts its changes. Ordinary writes go through
 * changed(), which raises both counters; the two cell writes raise changeCount alone, so a cell
 * writer can tell from the epoch whether others touched the screen. takeChangedFrame compares
 * changeCount with the value at the last frame taken, and only then are colour numbers paired with
 * a palette.
 */
#include "screen/io/Display.h"

#include <algorithm>
#include <cstring>

namespace zins {
namespace {

std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
int colourZeroValue = 0;
std::uint64_t changeCount = 0;
std::uint64_t epoch = 0;
// Starts at a value changeCount does not hold, so the first frame is handed out even before any
// write.
std::uint64_t presentedChangeCount = ~std::uint64_t{0};

// The standard 16-colour set; colour 0 is replaced by its display value.
constexpr std::array<Rgb, 16> kStandardColours = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

std::uint8_t* rowAt(int y) { return pixels.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidth; }

// Keeps the low four bits, so 17 becomes 1 and the grid stays within 0..15.
std::uint8_t colourNumber(int colour) { return static_cast<std::uint8_t>(colour & 15); }

// The eight pixels of a glyph row as bytes 0xFF (glyph) and 0 (background),
// leftmost pixel first, for every bit pattern of the row.
const std::array<std::uint64_t, 256>& glyphRowMasks() {
    static const std::array<std::uint64_t, 256> masks = [] {
        std::array<std::uint64_t, 256> result{};
        for (unsigned bits = 0; bits < 256; ++bits) {
            std::array<std::uint8_t, kCellWidth> bytes{};
            for (unsigned x = 0; x < kCellWidth; ++x) bytes[x] = (bits >> (7 - x)) & 1 ? 0xFF : 0;
            // Copying bytes rather than shifting them into the integer keeps the leftmost pixel
            // first in memory on any byte order.
            std::memcpy(&result[bits], bytes.data(), kCellWidth);
        }
        return result;
    }();
    return masks;
}

void changed() {
    ++changeCount;
    ++epoch;
}

}  // namespace

void resetDisplay() {
    pixels.fill(0);
    colourZeroValue = 0;
    presentedChangeCount = ~std::uint64_t{0};
    changed();
}

void clearPixels() {
    pixels.fill(0);
    changed();
}

std::uint8_t pixelAt(int x, int y) { return rowAt(y)[x]; }

void setPixel(int x, int y, int colour) {
    rowAt(y)[x] = colourNumber(colour);
    changed();
}

void fillPixelSpan(int y, int x0, int x1, int colour) {
    std::memset(rowAt(y) + x0, colourNumber(colour), static_cast<std::size_t>(x1 - x0 + 1));
    changed();
}

void paintPixelMask(int y, int x0, std::span<const std::uint8_t> mask, int colour) {
    std::uint8_t* row = rowAt(y) + x0;
    const std::uint8_t c = colourNumber(colour);
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] != 0) row[i] = c;
    }
    changed();
}

void scrollPixelsUp(int rowsOfPixels) {
    // Scrolling by 16 moves 464 x 640 = 296,960 bytes and clears the last 10,240. The ranges
    // overlap, hence memmove. rowsOfPixels must lie in 0..480.
    const auto moved = static_cast<std::size_t>((kScreenHeight - rowsOfPixels) * kScreenWidth);
    std::memmove(pixels.data(), rowAt(rowsOfPixels), moved);
    std::memset(pixels.data() + moved, 0, pixels.size() - moved);
    changed();
}

void invertPixels(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
        std::uint8_t* row = rowAt(y);
        // Both corners are included. Stored values of 0..15 stay in that range, and a second call
        // restores them.
        for (int x = x0; x <= x1; ++x) row[x] = static_cast<std::uint8_t>(15 - row[x]);
    }
    changed();
}

void writeGlyphCell(int x0, int y0, const std::array<std::uint8_t, kCellHeight>& glyphRows, int foreground) {
    const auto& masks = glyphRowMasks();
    // Repeats the colour in all eight bytes: 7 becomes 0x0707070707070707. The mask then keeps it
    // on glyph pixels and leaves 0 elsewhere.
    const std::uint64_t foregroundBytes = colourNumber(foreground) * 0x0101010101010101ULL;
    for (int y = 0; y < kCellHeight; ++y) {
        const std::uint64_t cellRow = masks[glyphRows[static_cast<std::size_t>(y)]] & foregroundBytes;
        std::memcpy(rowAt(y0 + y) + x0, &cellRow, kCellWidth);
    }
    ++changeCount;
}

void blitCellPixels(int x0, int y0, int width, std::span<const std::uint8_t> colours) {
    const auto rowBytes = static_cast<std::size_t>(width);
    // width must be above 0, and an incomplete last row is not copied. The bytes go in unmasked,
    // so callers must pass 0..15.
    const std::size_t rows = colours.size() / rowBytes;
    for (std::size_t r = 0; r < rows; ++r)
        std::memcpy(rowAt(y0 + static_cast<int>(r)) + x0, colours.data() + r * rowBytes, rowBytes);
    ++changeCount;
}

std::uint64_t pixelEpoch() { return epoch; }

void setColourZeroDisplay(int sixBitValue) {
    colourZeroValue = sixBitValue & 63;
    changed();
}

// Each channel adds 0xAA for its strong bit and 0x55 for its weak one: 20 = 4 + 16 gives red 0xAA,
// green 0x55, blue 0.
Rgb rgbOfDisplayValue(int v) {
    const auto level = [](bool strong, bool weak) {
        return static_cast<std::uint8_t>((strong ? 0xAA : 0) + (weak ? 0x55 : 0));
    };
    return {level(v & 4, v & 32), level(v & 2, v & 16), level(v & 1, v & 8)};
}

std::array<Rgb, 16> currentPalette() {
    auto palette = kStandardColours;
    palette[0] = rgbOfDisplayValue(colourZeroValue);
    return palette;
}

Frame currentFrame() { return Frame{pixels.data(), currentPalette()}; }

std::optional<Frame> takeChangedFrame() {
    // Counts are compared, not pixels, so rewriting the same colour also yields a frame.
    if (presentedChangeCount == changeCount) return std::nullopt;
    presentedChangeCount = changeCount;
    return currentFrame();
}

std::uint64_t displayChangeCount() { return changeCount; }

}  // namespace zins
