// PngFile: writes a frame as the monitor shows it (its colour numbers through
// its palette) to a 640 x 480 RGB PNG file, and reads such a file back (for
// comparing screens with reviewed pictures).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen/device/Device.h"

namespace zins {

// False, with a reason in problem, when the file cannot be written.
bool writePng(const std::string& path, const Frame& frame, std::string& problem);

// The frame's colours, row by row from the top left.
std::vector<Rgb> rgbOfFrame(const Frame& frame);

// A 640 x 480 PNG as RGB pixels, row by row; nothing, with a reason in
// problem, for a missing file or one of another size.
std::optional<std::vector<Rgb>> readPng(const std::string& path, std::string& problem);

}  // namespace zins
