// ShortestFigure: a stored figure as the shortest decimal text that reads
// back as the same 32-bit float, for the plans' tables and CSV files: the
// text of ShortestText (9547.5, 0.0625, 1e+10, -1.7014118e+38, 1e-05) with
// the plan's decimal mark. Zero is "0" or "-0", the infinities "inf" and
// "-inf", NaN is "nan" whatever its sign bit.
#pragma once

#include <cstddef>
#include <string>

#include "app/ShortestText.h"

namespace zins {

// The longest text: a sign, nine digits, the point and "e-38".
inline constexpr std::size_t kLongestFigureText = kLongestFloatText;

// Writes the text into out (kLongestFigureText places) with decimalMark as
// the decimal point; returns its length.
std::size_t writeShortestFigure(float value, char decimalMark, char* out);

std::string shortestFigure(float value, char decimalMark = '.');

}  // namespace zins
