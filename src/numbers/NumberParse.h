// NumberParse: the numeric value at the start of a text.
//
// textToNumber reads the number a code page 437 text begins with, the way a
// typed figure is read: a decimal number with an optional exponent, or a whole
// number in hexadecimal, octal or binary after "&". It never fails, never
// reads past the number and never looks at the process locale. It does not
// round to the program's 32-bit figures: the caller does that when it stores
// the value.
#pragma once

#include "numbers/NumberTypes.h"

#include <string_view>

namespace zins {

// The value of the number at the start of text, 0 if there is none.
//
// Blanks, tabs and line feeds at the start are skipped; then an optional "+"
// or "-" and either
//  - decimal digits with at most one ".", optionally followed by an exponent
//    "E", "e", "D" or "d" with an optional sign and digits (an exponent above
//    9999 counts as 9999; a marker without digits counts as exponent 0), or
//  - "&H" (hexadecimal), "&O" or "&Q" (octal), "&B" (binary), or "&" directly
//    followed by octal digits, letters in either case, read as a whole number.
// Reading stops at the first character that does not fit ("1,5" reads 1).
//
// Decimal numbers: only the first 18 significant digits count (leading zeros
// are not significant); later digits before the point still count as places,
// later digits after it are dropped. Let the decimal exponent be the exponent
// of the number in scientific notation (1234.5 = 1.2345E3 has 3). From 4933 on
// the result is 2^127 (1.7014118E+38) with the number's sign; from -4933 down
// it is 0. Otherwise the value of the digits is rounded once to the nearest
// Wide (64-bit significand, ties to even); a value beyond the largest
// Wide becomes infinity with the number's sign.
//
// Whole numbers after "&" are exact until they are rounded once to the nearest
// Wide; beyond its range they become infinity. The sign in front
// applies to them too ("-&H10" is -16).
//
// A zero result is always +0, never -0.
Wide textToNumber(std::string_view text);

}  // namespace zins
