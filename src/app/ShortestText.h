// ShortestText: the shortest decimal text that reads back as the same float
// or double, in the form std::to_chars gives it: among the texts of the
// fewest digits the nearest, the plain form unless the exponent form (at
// least two exponent digits) is shorter: 9547.5, 0.0625, 1e+10, 1e-05,
// -1.7014118e+38, "inf", "-inf", "nan", "-0". The plan's figures and the
// replay's tick counts are written with it.
//
// The C++ library's std::to_chars where it has one for floating types;
// emscripten's libc++ has none, and there {fmt}'s shortest digits are laid
// out in the same form (writeFmtShortestText, also built natively where
// {fmt} is installed, so that the tests hold its texts against the library's).
#pragma once

#include <cstddef>
#include <string>

namespace zins {

// The longest texts: a sign, 9 or 17 digits, the point and "e-308".
inline constexpr std::size_t kLongestFloatText = 15;
inline constexpr std::size_t kLongestDoubleText = 24;

// Write the text into out (kLongestFloatText or kLongestDoubleText places);
// return its length.
std::size_t writeShortestText(float value, char* out);
std::size_t writeShortestText(double value, char* out);
std::string shortestText(double value);

#if defined(ZINS_WITH_FMT)
std::size_t writeFmtShortestText(float value, char* out);
std::size_t writeFmtShortestText(double value, char* out);
#endif

}  // namespace zins
