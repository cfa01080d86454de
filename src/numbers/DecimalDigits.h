// DecimalDigits: the decimal expansion that every printed number starts from.
//
// Owns the step from a binary value to decimal digits: the exact value of a
// Wide rounded to 18 significant digits, ties to even, by the same integer
// code on every platform (no C library conversion). The number formats
// (NumberFormat.h) round these digits further; this file never formats,
// never looks at the sign and never handles infinities or NaN.
#pragma once

#include "numbers/NumberTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>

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

// The same expansion as one whole number: the magnitude is digits x
// 10^(exponent - 18), digits from 10^17 to below 10^18, or 0 (exponent 1)
// for zero. For callers that go on in integers; quicker than the characters.
struct DecimalSignificand {
    std::uint64_t digits = 0;
    int exponent = 1;
};

// The magnitude of a finite value (the sign is ignored), rounded to 18
// significant digits with ties to even. Exact for every finite Wide,
// subnormals and the largest values included, and quick for all of them: the
// value times a power of ten held to 128 bits, where the rounding can be
// decided; exact halves recognised by their factors; the rare rest by
// exactDecimalDigitsOf. Ends the program with an error report for an
// infinite or NaN value.
DecimalDigits decimalDigitsOf(Wide value);

// The same for a stored figure, read off the float's own bits: quicker than
// decimalDigitsOf(wide(value)), whose way into Wide and back stalls the
// processor.
DecimalDigits decimalDigitsOfFigure(float value);

// The same expansions as whole numbers.
DecimalSignificand decimalSignificandOf(Wide value);
DecimalSignificand decimalSignificandOfFigure(float value);

// The same digits from the value's whole decimal expansion in big-integer
// arithmetic: the slow way decimalDigitsOf falls back on, and its reference.
DecimalDigits exactDecimalDigitsOf(Wide value);

}  // namespace zins
