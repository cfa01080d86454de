#include "screen/device/ChangedRect.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "screen/device/Device.h"

namespace zins {

namespace {

// Rows are compared eight pixels at a time: the C library's memcmp of some
// targets (WebAssembly) goes byte by byte, and a blink compares most of the
// screen's rows to find the few that changed.
constexpr int kWordPixels = 8;
static_assert(kScreenWidth % kWordPixels == 0, "a row is whole words");

bool rowsDiffer(const std::uint8_t* a, const std::uint8_t* b) {
    for (int x = 0; x < kScreenWidth; x += kWordPixels) {
        std::uint64_t wordA, wordB;
        std::memcpy(&wordA, a + x, kWordPixels);
        std::memcpy(&wordB, b + x, kWordPixels);
        if (wordA != wordB) return true;
    }
    return false;
}

}  // namespace

// The first and last rows that differ bound the rectangle from above and
// below; between them each row can only widen it, so a row's scan stops at
// the left and right edges found so far.
std::optional<FrameRect> changedRect(const std::uint8_t* before, const std::uint8_t* after) {
    const auto rowOf = [](const std::uint8_t* frame, int y) { return frame + std::size_t{kScreenWidth} * std::size_t(y); };
    const auto rowDiffers = [&](int y) { return rowsDiffer(rowOf(before, y), rowOf(after, y)); };
    int top = 0;
    while (top < kScreenHeight && !rowDiffers(top)) ++top;
    if (top == kScreenHeight) return std::nullopt;
    int bottom = kScreenHeight;
    while (!rowDiffers(bottom - 1)) --bottom;
    int left = kScreenWidth;
    int right = 0;
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* a = rowOf(before, y);
        const std::uint8_t* b = rowOf(after, y);
        int x = 0;
        while (x < left && a[x] == b[x]) ++x;
        left = std::min(left, x);
        int end = kScreenWidth;
        while (end > right && a[end - 1] == b[end - 1]) --end;
        right = std::max(right, end);
    }
    return FrameRect{left, top, right - left, bottom - top};
}

}  // namespace zins
