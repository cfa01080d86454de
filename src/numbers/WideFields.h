// WideFields: the fields of the x87 extended format, the one picture of a
// Wide value's bits.
//
// The software type holds its value in them, the native long double is read
// into them and written from them (NumberTypes.h), and the whole-number
// roundings, the formats and the digits read them with integer arithmetic,
// never through the floating-point unit's rounding mode: switching the x87
// control word for every truncation costs more than the truncation itself.
// A stored figure's fields come straight from its 32 bits (fieldsOfFigure).
#pragma once

#include <bit>
#include <cstdint>

#include "numbers/FigureBits.h"

namespace zins {

enum class WideKind { Zero, Finite, Infinite, NaN };

// A sign, a 15-bit biased exponent and a 64-bit significand with an explicit
// leading bit. The value is significand x 2^(exponent() - 63): normal numbers
// have biasedExponent 1 to 32766 and bit 63 set; subnormals and zero have
// biasedExponent 0, bit 63 clear, and share the smallest normal exponent
// (-16382). biasedExponent 0x7FFF with bit 63 set is an infinity (no other
// bit) or a NaN (quiet with bit 62, signalling without it).
struct WideFields {
    static constexpr int kExponentBias = 16383;
    static constexpr int kMaxBiasedExponent = 0x7FFF;
    static constexpr int kMinExponent = 1 - kExponentBias;  // of the smallest normal value
    static constexpr int kMaxExponent = kExponentBias;       // of the largest
    static constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kQuietBit = kTopBit >> 1;

    bool negative = false;
    int biasedExponent = 0;  // 0 to 0x7FFF
    std::uint64_t significand = 0;

    bool isNaN() const noexcept { return biasedExponent == kMaxBiasedExponent && (significand << 1) != 0; }
    bool isInfinite() const noexcept { return biasedExponent == kMaxBiasedExponent && (significand << 1) == 0; }
    bool isZero() const noexcept { return biasedExponent == 0 && significand == 0; }
    // Neither zero, subnormal, infinite nor NaN.
    bool isNormal() const noexcept { return static_cast<unsigned>(biasedExponent - 1) < kMaxBiasedExponent - 1u; }
    WideKind kind() const noexcept {
        if (biasedExponent == kMaxBiasedExponent) return (significand << 1) == 0 ? WideKind::Infinite : WideKind::NaN;
        return significand == 0 ? WideKind::Zero : WideKind::Finite;
    }
    // The binary exponent of a finite value, as above.
    int exponent() const noexcept { return (biasedExponent == 0 ? 1 : biasedExponent) - kExponentBias; }
};

// A stored figure's fields, exactly those of the figure as a Wide, read off
// the float's own bits: a float's way into Wide goes through memory, and
// reading a Wide's bits back at once stalls the processor. A NaN keeps its
// payload and gets the quiet bit, as the x87 unit loads it.
inline WideFields fieldsOfFigure(float value) noexcept {
    const std::uint32_t bits = bitsOfFigure(value);
    const bool negative = (bits >> 31) != 0;
    const int exponentField = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint64_t fraction = bits & 0x7FFFFFu;
    if (static_cast<unsigned>(exponentField - 1) < 0xFE) [[likely]] {
        // The fraction moves up to bits 62 to 40; the exponent's bits above it
        // fall off the top, and the leading bit takes bit 63.
        return {negative, exponentField - 127 + WideFields::kExponentBias,
                WideFields::kTopBit | (std::uint64_t{bits} << 40)};
    }
    if (exponentField == 0xFF) {
        return {negative, WideFields::kMaxBiasedExponent,
                WideFields::kTopBit | (fraction << 40) | (fraction != 0 ? WideFields::kQuietBit : 0)};
    }
    if (fraction == 0) return {negative, 0, 0};
    // A subnormal float (fraction x 2^-149) is a normal Wide: its leading bit
    // moves to the top, and the exponent falls by the bits it moves.
    const int shift = std::countl_zero(fraction);
    return {negative, static_cast<std::uint16_t>(WideFields::kExponentBias - 149 + 63 - shift), fraction << shift};
}

}  // namespace zins
