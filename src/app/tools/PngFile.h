// PngFile: writes a frame as the monitor shows it (its colour numbers through
// its palette) to a 640 x 480 RGB PNG file.
#pragma once

#include <string>

#include "screen/device/Device.h"

namespace zins {

// False, with a reason in problem, when the file cannot be written.
bool writePng(const std::string& path, const Frame& frame, std::string& problem);

}  // namespace zins
