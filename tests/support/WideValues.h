// Expected Wide values in the tests, the same on every platform: a long
// double literal with at most 64 significant bits (hexadecimal, or a short
// decimal that is exact in binary) taken over exactly. Where long double has
// a wider significand than 64 bits (binary128), a literal that needs more
// is a fault of the test and fails it. hexOf shows a Wide by its fields.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "numbers/NumberTypes.h"

namespace zins::testing {

inline Wide exactly(long double value) {
#if defined(ZINS_SOFT_WIDE)
    if (std::isnan(value)) return wideNaN();
    if (std::isinf(value)) return value < 0 ? -wideInfinity() : wideInfinity();
    if (value == 0) return std::signbit(value) ? -Wide(0) : Wide(0);
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent);  // [1/2, 1) x 2^exponent
    const long double scaled = std::ldexp(fraction, 64);
    if (scaled != std::trunc(scaled)) {
        ADD_FAILURE() << "a test value needs more than 64 significant bits";
        return wideNaN();
    }
    const auto significand = static_cast<std::uint64_t>(scaled);  // bit 63 set
    return roundToWide(value < 0, exponent - 1, significand, 0);
#else
    return value;
#endif
}

inline std::string hexOf(Wide value) {
    const WideFields parts = fieldsOf(value);
    char text[64];
    std::snprintf(text, sizeof text, "%c0x%016llXp%d (fields %04X)", parts.negative ? '-' : '+',
                  static_cast<unsigned long long>(parts.significand),
                  (parts.biasedExponent == 0 ? 1 : parts.biasedExponent) - WideFields::kExponentBias - 63,
                  parts.biasedExponent);
    return text;
}

// A value in a test table: a long double literal taken over exactly, or a Wide.
struct WideValue {
    WideValue(long double v) : value(exactly(v)) {}
#if defined(ZINS_SOFT_WIDE)
    WideValue(Wide v) : value(v) {}
#endif
    operator Wide() const { return value; }
    Wide value;
};

// Same value bit for bit (-0 differs from +0).
inline bool sameWide(Wide a, Wide b) {
    const WideFields x = fieldsOf(a), y = fieldsOf(b);
    return x.negative == y.negative && x.biasedExponent == y.biasedExponent && x.significand == y.significand;
}

}  // namespace zins::testing
