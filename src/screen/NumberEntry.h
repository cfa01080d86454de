// NumberEntry: reading a typed number on an edited line.
//
// inputNumber writes "?" at the cursor, shows the cursor cell inverted while
// it waits for each key, echoes typed characters through the console (with
// its wrapping and acting codes), edits with Backspace, Left Arrow and Esc,
// takes at most 255 characters, ends the line after Enter and returns the
// number at the start of the line (0 when there is none).
#pragma once

#include "numbers/NumberTypes.h"

#include <string>

namespace zins {

inline constexpr std::size_t kLongestInputLine = 255;

Wide inputNumber();

}  // namespace zins
