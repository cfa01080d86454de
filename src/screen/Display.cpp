/*
 * Holds the screen's pixels as colour numbers and passes them to the attached device as frames.
 * Each drawing function changes the grid directly and then raises the change counters;
 * presentIfChanged() compares one of them with its value at the last presentation and skips the
 * device if they agree. Code that writes through pixelRow() has to report its change itself, or
 * the frame may not be shown. A device must be attached before anything is presented.
 */
#include "screen/Display.h"

#include <algorithm>
#include <cstring>

#include "screen/device/ProgramEnd.h"

namespace zins {

namespace detail {
std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
std::uint64_t changeCount = 0;
std::uint64_t pixelEpoch = 0;
}  // namespace detail

namespace {

Device* activeDevice = nullptr;
int colourZeroValue = 0;
// All ones, a value the counter doesn't start near, so the first call presents even if nothing has
// been drawn.
std::uint64_t presentedChangeCount = ~std::uint64_t{0};

// The standard 16-colour set; colour 0 is replaced by its display value.
constexpr std::array<Rgb, 16> kStandardColours = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

void changed() {
    ++detail::changeCount;
    ++detail::pixelEpoch;
}

}  // namespace

void attachDevice(Device* device) { activeDevice = device; }

Device& device() {
    if (activeDevice == nullptr) failProgram("kein Gerät angeschlossen");
    return *activeDevice;
}

void resetDisplay() {
    detail::pixels.fill(0);
    colourZeroValue = 0;
    presentedChangeCount = ~std::uint64_t{0};
    changed();
}

std::uint8_t pixelAt(int x, int y) { return pixelRow(y)[x]; }

void setPixel(int x, int y, int colour) {
    // Masked to 0..15, which keeps the number a valid palette index.
    pixelRow(y)[x] = static_cast<std::uint8_t>(colour & 15);
    changed();
}

void fillPixelSpan(int y, int x0, int x1, int colour) {
    // x1 is included: 10 to 12 sets three pixels.
    std::memset(pixelRow(y) + x0, colour & 15, static_cast<std::size_t>(x1 - x0 + 1));
    changed();
}

void scrollPixelsUp(int rowsOfPixels) {
    const auto moved = static_cast<std::size_t>((kScreenHeight - rowsOfPixels) * kScreenWidth);
    // Source and target overlap, hence memmove. For 16 rows, 464 x 640 = 296960 bytes move and the
    // last 10240 are cleared.
    std::memmove(detail::pixels.data(), pixelRow(rowsOfPixels), moved);
    std::memset(detail::pixels.data() + moved, 0, detail::pixels.size() - moved);
    changed();
}

void invertPixels(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
        std::uint8_t* row = pixelRow(y);
        // Inverting the same rectangle twice restores it.
        for (int x = x0; x <= x1; ++x) row[x] = static_cast<std::uint8_t>(15 - row[x]);
    }
    changed();
}

void setColourZeroDisplay(int sixBitValue) {
    colourZeroValue = sixBitValue & 63;
    // No pixel changes, but the palette does, so the frame must be presented again.
    changed();
}

int colourZeroDisplay() { return colourZeroValue; }

Rgb rgbOfDisplayValue(int v) {
    const auto level = [](bool strong, bool weak) {
        return static_cast<std::uint8_t>((strong ? 0xAA : 0) + (weak ? 0x55 : 0));
    };
    // Strong and weak parts add up to at most 0xFF. The value 20 is 4 + 16, strong red and weak
    // green, which gives AA 55 00.
    return {level(v & 4, v & 32), level(v & 2, v & 16), level(v & 1, v & 8)};
}

std::array<Rgb, 16> currentPalette() {
    auto palette = kStandardColours;
    palette[0] = rgbOfDisplayValue(colourZeroValue);
    return palette;
}

void markDisplayChanged() { changed(); }

// Leaves pixelEpoch alone, so cells drawn earlier in this epoch still count as intact.
void markCellsRedrawn() { ++detail::changeCount; }

Frame currentFrame() { return Frame{detail::pixels.data(), currentPalette()}; }

void presentIfChanged() {
    if (presentedChangeCount == detail::changeCount) return;
    // Noted before the device is called, so a change made during the call stays due for the next
    // one.
    presentedChangeCount = detail::changeCount;
    device().present(currentFrame());
}

void keepDisplayAlive() {
    if (device().frameDue()) presentIfChanged();
}

}  // namespace zins
