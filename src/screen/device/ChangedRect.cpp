#include "screen/device/ChangedRect.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "screen/device/Device.h"

namespace zins {

// The first and last rows that differ bound the rectangle from above and
// below; between them each row can only widen it, so a row's scan stops at
// the left and right edges found so far.
std::optional<FrameRect> changedRect(const std::uint8_t* before, const std::uint8_t* after) {
    const auto rowOf = [](const std::uint8_t* frame, int y) { return frame + std::size_t{kScreenWidth} * std::size_t(y); };
    const auto rowDiffers = [&](int y) { return std::memcmp(rowOf(before, y), rowOf(after, y), kScreenWidth) != 0; };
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
