// DecimalDigits: the decimal expansion that every printed number starts from.
//
// Owns the step from a binary value to decimal digits: the exact value of a
// Wide rounded to 18 significant digits, ties to even. The number
// formats (NumberFormat.h) round these digits further; this file never
// formats, never looks at the sign and never handles infinities or NaN.
#pragma once

#include "screen/numbers/NumberTypes.h"

#include <array>
#include <cstddef>

namespace zins {

inline constexpr int kDecimalDigitCount = 18;

// A magnitude as 0.d1 d2 ... d18 x 10^exponent: d1 is not '0' unless the
// magnitude is zero. Zero is eighteen '0' with exponent 1, so that it counts
// as a single integer digit "0". All digits after d18 count as 0.
struct DecimalDigits {
    std::array<char, kDecimalDigitCount> digits{};  // '0' .. '9'
    int exponent = 1;

    // Digit i (0-based) of the expansion, '0' past the 18th.
    char digit(long long index) const {
        return index >= 0 && index < kDecimalDigitCount ? digits[static_cast<std::size_t>(index)]
                                                        : '0';
    }
};

// The magnitude of a finite value (the sign is ignored), rounded to 18
// significant digits with ties to even. Exact for every finite Wide,
// subnormals and the largest values included. Ends the program with an error
// report for an infinite or NaN value.
DecimalDigits decimalDigitsOf(Wide value);

}  // namespace zins
