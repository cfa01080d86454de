#include "screen/device/ChangedRect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "screen/device/Device.h"

namespace zins {
namespace {

// The rectangle drawn anew: the bounding box of the pixels that differ.
TEST(ChangedRect, BoundsEveryDifferingPixel) {
    const struct {
        std::vector<std::pair<int, int>> changed;  // (x, y)
        std::optional<FrameRect> rect;
    } cases[] = {
        {{}, std::nullopt},
        {{{0, 0}}, FrameRect{0, 0, 1, 1}},
        {{{639, 479}}, FrameRect{639, 479, 1, 1}},
        {{{7, 1}}, FrameRect{7, 1, 1, 1}},      // the last pixel of a row's first word
        {{{8, 2}}, FrameRect{8, 2, 1, 1}},      // the first of its second
        {{{632, 3}}, FrameRect{632, 3, 1, 1}},  // the first of its last
        {{{10, 20}, {5, 30}}, FrameRect{5, 20, 6, 11}},
        {{{0, 479}, {639, 0}}, FrameRect{0, 0, 640, 480}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> before(kScreenWidth * kScreenHeight, 3);
        std::vector<std::uint8_t> after = before;
        for (const auto& [x, y] : c.changed) after[std::size_t(y) * kScreenWidth + std::size_t(x)] = 4;
        EXPECT_EQ(changedRect(before.data(), after.data()), c.rect) << c.changed.size() << " changed";
    }
}

}  // namespace
}  // namespace zins
