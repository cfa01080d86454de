// ChangedRect: the part of the screen that differs between two frames.
//
// The backends keep the frame they last showed and hand on only the
// rectangle that changed since, so that a blink costs its cells and not the
// whole screen. Frames are kScreenWidth * kScreenHeight colour numbers, row by
// row from the top left (Device.h); rectangles are in those pixels.
#pragma once

#include <cstdint>
#include <optional>

namespace zins {

// A rectangle of frame pixels.
struct FrameRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const FrameRect&) const = default;
};

// The smallest rectangle that holds every pixel in which two frames of
// colour numbers differ; nullopt when they are equal.
std::optional<FrameRect> changedRect(const std::uint8_t* before, const std::uint8_t* after);

}  // namespace zins
