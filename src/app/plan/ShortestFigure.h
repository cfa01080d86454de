// ShortestFigure: a stored figure as the shortest decimal text that reads
// back as the same 32-bit float, for the plans' tables and CSV files.
//
// The digits are the fewest that round back to the float; among texts of
// that length the one nearest to the float (an even last digit on a tie).
// The text is the shorter of the plain and the exponent form, the plain one
// on a tie, with at least two exponent digits: 9547.5, 0.0625, 1e+10,
// -1.7014118e+38, 1e-05 (the forms C++'s std::to_chars gives a float).
// Zero is "0" or "-0", the infinities "inf" and "-inf", NaN is "nan"
// whatever its sign bit. The same code on every platform: the digits come
// from the program's exact decimal expansion, never from the C library's
// float printing.
#pragma once

#include <cstddef>
#include <string>

namespace zins {

// The longest text: a sign, nine digits, the point and "e-38".
inline constexpr std::size_t kLongestFigureText = 15;

// Writes the text into out (kLongestFigureText places) with decimalMark as
// the decimal point; returns its length.
std::size_t writeShortestFigure(float value, char decimalMark, char* out);

std::string shortestFigure(float value, char decimalMark = '.');

}  // namespace zins
