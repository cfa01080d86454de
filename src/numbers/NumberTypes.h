// NumberTypes: the program's number types.
//
// Every figure is stored as a 32-bit float. Every expression over figures is
// evaluated in Wide, a type with a 64-bit significand and the x87 extended
// exponent range, operand by operand in the order the rule gives, and rounded
// to float only when it is stored. wide() lifts a stored figure into Wide
// exactly, so that a formula reads like its rule.
//
// On x86 Wide is the native long double (the x87 extended format); elsewhere
// (and with ZINS_SOFT_WIDE, for tests and benchmarks) it is SoftExtended, the
// same format in software, so that every platform gives the same figures.
// The functions below work on either: the standard library's only on the
// native type.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "numbers/SoftExtended.h"

#if !defined(ZINS_SOFT_WIDE) && !(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384)
#define ZINS_SOFT_WIDE 1
#endif

namespace zins {

#if defined(ZINS_SOFT_WIDE)

using Wide = SoftExtended;

inline bool isNaN(Wide value) noexcept { return value.isNaN(); }
inline bool isInfinite(Wide value) noexcept { return value.isInfinite(); }
inline bool isFinite(Wide value) noexcept { return value.isFinite(); }
inline bool signBit(Wide value) noexcept { return value.signBit(); }
inline Wide magnitude(Wide value) noexcept { return value.magnitude(); }
inline Wide truncated(Wide value) noexcept { return value.truncated(); }
inline Wide floored(Wide value) noexcept { return value.floored(); }
inline WideFields fieldsOf(Wide value) noexcept { return value.fields(); }
inline Wide wideOfFields(WideFields fields) noexcept { return Wide::fromFields(fields); }
inline Wide wideInfinity() noexcept { return Wide::infinity(); }
inline Wide wideNaN() noexcept { return Wide::quietNaN(); }
inline Wide wideLargest() noexcept { return Wide::largest(); }
inline Wide wideSmallestSubnormal() noexcept { return Wide::smallestSubnormal(); }

#else

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "native Wide needs the x87 extended format");

using Wide = long double;

inline bool isNaN(Wide value) noexcept { return std::isnan(value); }
inline bool isInfinite(Wide value) noexcept { return std::isinf(value); }
inline bool isFinite(Wide value) noexcept { return std::isfinite(value); }
inline bool signBit(Wide value) noexcept { return std::signbit(value); }
inline Wide magnitude(Wide value) noexcept { return std::fabs(value); }
inline Wide truncated(Wide value) noexcept { return std::trunc(value); }
inline Wide floored(Wide value) noexcept { return std::floor(value); }

// The fields of the x87 layout in memory: the 64-bit significand, then the
// sign and the 15-bit biased exponent (little-endian).
inline WideFields fieldsOf(Wide value) noexcept {
    WideFields fields;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&fields.significand, &value, sizeof fields.significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&value) + 8, sizeof signAndExponent);
    fields.negative = (signAndExponent & 0x8000) != 0;
    fields.biasedExponent = static_cast<std::uint16_t>(signAndExponent & 0x7FFF);
    return fields;
}

inline Wide wideOfFields(WideFields fields) noexcept {
    Wide value = 0;
    const auto signAndExponent = static_cast<std::uint16_t>((fields.negative ? 0x8000 : 0) | fields.biasedExponent);
    std::memcpy(&value, &fields.significand, sizeof fields.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signAndExponent, sizeof signAndExponent);
    return value;
}

inline Wide wideInfinity() noexcept { return std::numeric_limits<Wide>::infinity(); }
inline Wide wideNaN() noexcept { return std::numeric_limits<Wide>::quiet_NaN(); }
inline Wide wideLargest() noexcept { return std::numeric_limits<Wide>::max(); }
inline Wide wideSmallestSubnormal() noexcept { return std::numeric_limits<Wide>::denorm_min(); }

#endif

// A stored figure as the evaluation type; exact for every float.
[[gnu::always_inline]] inline Wide wide(float value) noexcept { return value; }

// The sum and the product of two stored figures, float(wide(a) + wide(b))
// and float(wide(a) * wide(b)), as one float operation. The same value: a
// product of two floats is exact in 64 bits, and a sum rounded to 64 bits and
// then to 24 lands where one rounding to 24 bits does (double rounding is
// harmless from 64 bits down to 24, as 64 >= 2 x 24 + 2), overflow and
// subnormal results included. Cheaper than Wide where Wide is software. A NaN
// result goes the Wide way: the machines differ in a NaN's sign and payload.
// With the software type that way is a call: inline, its operation would be
// larger than the rest of the small functions of a month, and keep them
// from being inlined where they are called.
[[gnu::always_inline]] inline float sumOfFigures(float a, float b) noexcept {
#if FLT_EVAL_METHOD == 0
    const float sum = a + b;
    if (sum == sum) [[likely]] return sum;
#endif
#if defined(ZINS_SOFT_WIDE)
    return SoftExtended::figureOfSum(a, b);
#else
    return static_cast<float>(wide(a) + wide(b));
#endif
}
[[gnu::always_inline]] inline float productOfFigures(float a, float b) noexcept {
#if FLT_EVAL_METHOD == 0
    const float product = a * b;
    if (product == product) [[likely]] return product;
#endif
#if defined(ZINS_SOFT_WIDE)
    return SoftExtended::figureOfProduct(a, b);
#else
    return static_cast<float>(wide(a) * wide(b));
#endif
}

// A stored figure's fields, the same as fieldsOf(wide(value)).
inline WideFields fieldsOf(float value) noexcept { return fieldsOfFigure(value); }

// The finite value of a sign, an exponent and a significand with its top bit
// set (or a subnormal's, exponent -16382), or a signed zero for a zero
// significand (see WideFields).
inline Wide wideOf(bool negative, int exponent, std::uint64_t significand) noexcept {
    const bool normal = (significand >> 63) != 0;
    return wideOfFields({negative, static_cast<std::uint16_t>(normal ? exponent + WideFields::kExponentBias : 0), significand});
}

// The value rounded once to the format from a wider exact result (see
// SoftExtended::roundFrom): the same rounding on both types.
inline Wide roundToWide(bool negative, int exponent, std::uint64_t high, std::uint64_t low) noexcept {
    return wideOfFields(SoftExtended::roundFrom(negative, exponent, high, low).fields());
}

}  // namespace zins
