// SoftExtended: the x87 extended format in software.
//
// A value type with the layout and the arithmetic of the x87 80-bit format:
// a sign, a 15-bit biased exponent (bias 16383) and a 64-bit significand with
// an explicit leading bit; subnormals, infinities and NaN. +, -, x and / are
// rounded once to nearest, ties to even, as the x87 unit does at 64-bit
// precision, NaN results included (an invalid operation gives the negative
// default NaN, a NaN operand passes through quieted). Comparisons treat NaN
// as unordered and -0 as +0.
//
// It is the program's evaluation type (Wide, NumberTypes.h) wherever long
// double is not the x87 format. It never touches the floating-point unit for
// its arithmetic, so its results are the same on every machine.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

#include "screen/numbers/FigureBits.h"

namespace zins {

// Integer steps of the arithmetic, inline for speed.
namespace soft_extended_detail {

// 64 x 64 -> 128 bits.
inline void multiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t& high, std::uint64_t& low) {
#if defined(__SIZEOF_INT128__)
    __extension__ typedef unsigned __int128 U128;
    const U128 product = static_cast<U128>(a) * b;
    high = static_cast<std::uint64_t>(product >> 64);
    low = static_cast<std::uint64_t>(product);
#else
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
    const std::uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    low = (middle << 32) | (ll & 0xFFFFFFFFu);
    high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
#endif
}

// (high x 2^64 + low) / divisor for high < divisor: the quotient and the
// remainder. Knuth's algorithm D on 32-bit digits (as in Hacker's Delight,
// divlu) where the machine has no 128-by-64 division.
inline std::uint64_t divideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor, std::uint64_t& remainder) {
#if defined(__x86_64__) && defined(__GNUC__)
    std::uint64_t quotient;
    __asm__("divq %[v]" : "=a"(quotient), "=d"(remainder) : [v] "r"(divisor), "a"(low), "d"(high) : "cc");
    return quotient;
#else
    constexpr std::uint64_t base = std::uint64_t{1} << 32;
    const int shift = std::countl_zero(divisor);
    divisor <<= shift;
    const std::uint64_t vHigh = divisor >> 32, vLow = divisor & 0xFFFFFFFFu;
    const std::uint64_t u32 = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
    const std::uint64_t u10 = low << shift;
    const std::uint64_t uHigh = u10 >> 32, uLow = u10 & 0xFFFFFFFFu;

    std::uint64_t q1 = u32 / vHigh;
    std::uint64_t rhat = u32 - q1 * vHigh;
    while (q1 >= base || q1 * vLow > base * rhat + uHigh) {
        --q1;
        rhat += vHigh;
        if (rhat >= base) break;
    }
    const std::uint64_t u21 = u32 * base + uHigh - q1 * divisor;
    std::uint64_t q0 = u21 / vHigh;
    rhat = u21 - q0 * vHigh;
    while (q0 >= base || q0 * vLow > base * rhat + uLow) {
        --q0;
        rhat += vHigh;
        if (rhat >= base) break;
    }
    remainder = (u21 * base + uLow - q0 * divisor) >> shift;
    return q1 * base + q0;
#endif
}

// Shifts (high, low) right by count bits, folding what falls off into the lowest bit.
inline void shiftRightSticky(std::uint64_t& high, std::uint64_t& low, int count) {
    if (count == 0) return;
    if (count >= 128) {
        low = (high | low) != 0 ? 1 : 0;
        high = 0;
    } else if (count >= 64) {
        const std::uint64_t lost = (count == 64 ? 0 : high << (128 - count)) | low;
        low = (count == 64 ? high : high >> (count - 64)) | (lost != 0 ? 1 : 0);
        high = 0;
    } else {
        const std::uint64_t lost = low << (64 - count);
        low = (low >> count) | (high << (64 - count)) | (lost != 0 ? 1 : 0);
        high >>= count;
    }
}

}  // namespace soft_extended_detail

class SoftExtended {
public:
    static constexpr int kExponentBias = 16383;
    static constexpr std::uint16_t kMaxBiasedExponent = 0x7FFF;  // infinities and NaN

    // The fields of the format: value = significand x 2^(biasedExponent - 16383 - 63)
    // for normal numbers (biasedExponent 1 to 32766, bit 63 set), significand x
    // 2^-16445 for subnormals and zero (biasedExponent 0, bit 63 clear).
    struct Parts {
        bool negative = false;
        std::uint16_t biasedExponent = 0;
        std::uint64_t significand = 0;
    };

    constexpr SoftExtended() = default;
    SoftExtended(float value) {  // exact
        const std::uint32_t bits = bitsOfFigure(value);
        const std::uint32_t exponentField = (bits >> 23) & 0xFF;
        if (exponentField == 0 || exponentField == 0xFF) {
            *this = fromFloatGeneral(value);
        } else {
            parts_ = {(bits >> 31) != 0, static_cast<std::uint16_t>(exponentField - 127 + kExponentBias),
                      kTopBit | (static_cast<std::uint64_t>(bits & 0x7FFFFFu) << 40)};
        }
    }
    // No way in from double or long double: it would round through float.
    SoftExtended(double) = delete;
    SoftExtended(long double) = delete;
    template <std::signed_integral I>
    SoftExtended(I value) : SoftExtended(fromInteger(value < 0, magnitudeOf(value))) {}
    template <std::unsigned_integral U>
    SoftExtended(U value) : SoftExtended(fromInteger(false, value)) {}

    // A value from its fields as they stand (no rounding): the caller gives a
    // canonical encoding.
    static SoftExtended fromParts(Parts parts) {
        SoftExtended value;
        value.parts_ = parts;
        return value;
    }
    Parts parts() const { return parts_; }

    // The value (-1)^negative x (high + low / 2^64) x 2^(exponent - 63), with
    // high's bit 63 set, rounded once to the format: to nearest, ties to
    // even, subnormal results rounded at their own precision, results beyond
    // the largest value infinite. low holds the bits below the significand;
    // anything further below must be folded into its lowest bit.
    static SoftExtended roundFrom(bool negative, int exponent, std::uint64_t high, std::uint64_t low) {
        if (exponent < kMinExponent || exponent > kMaxExponent) return roundFromGeneral(negative, exponent, high, low);
        if (low > kTopBit || (low == kTopBit && (high & 1) != 0)) {
            if (++high == 0) return roundFromGeneral(negative, exponent + 1, kTopBit, 0);  // 1.11...1 up to 2
        }
        return fromParts({negative, static_cast<std::uint16_t>(exponent + kExponentBias), high});
    }

    static SoftExtended infinity(bool negative = false) { return fromParts({negative, kMaxBiasedExponent, kTopBit}); }
    static SoftExtended quietNaN() { return fromParts({false, kMaxBiasedExponent, kTopBit | (kTopBit >> 1)}); }
    static SoftExtended largest() { return fromParts({false, kMaxBiasedExponent - 1, ~std::uint64_t{0}}); }
    static SoftExtended smallestSubnormal() { return fromParts({false, 0, 1}); }

    // Rounded once to the nearest float, ties to even: float subnormals and
    // overflow to infinity included; NaN keeps its sign and top payload bits.
    explicit operator float() const {
        const int exponent = parts_.biasedExponent - kExponentBias;
        if (exponent < -126 || exponent > 127 || parts_.biasedExponent == 0) return toFloatGeneral();
        // Normal on both sides: 24 of the 64 bits kept, ties to even.
        std::uint64_t kept = parts_.significand >> 40;
        const std::uint64_t rest = parts_.significand & ((std::uint64_t{1} << 40) - 1);
        constexpr std::uint64_t half = std::uint64_t{1} << 39;
        if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
        // A carry into bit 24 raises the exponent field by one through the addition.
        const std::uint32_t bits = (parts_.negative ? 0x80000000u : 0) +
                                   (static_cast<std::uint32_t>(exponent + 126) << 23) + static_cast<std::uint32_t>(kept);
        if (exponent == 127 && kept == (std::uint64_t{1} << 24)) return toFloatGeneral();  // overflow
        return figureOfBits(bits);
    }

    friend SoftExtended operator+(SoftExtended a, SoftExtended b) {
        if (!a.isNormal() || !b.isNormal()) return addGeneral(a, b);
        return addNormal(a.parts_, b.parts_);
    }
    friend SoftExtended operator-(SoftExtended a, SoftExtended b) {
        if (!a.isNormal() || !b.isNormal()) return subtractGeneral(a, b);
        b.parts_.negative = !b.parts_.negative;
        return addNormal(a.parts_, b.parts_);
    }
    friend SoftExtended operator*(SoftExtended a, SoftExtended b) {
        if (!a.isNormal() || !b.isNormal()) return multiplyGeneral(a, b);
        std::uint64_t high = 0, low = 0;
        soft_extended_detail::multiplyWide(a.parts_.significand, b.parts_.significand, high, low);
        int exponent = a.parts_.biasedExponent + b.parts_.biasedExponent - 2 * kExponentBias;
        if ((high & kTopBit) != 0) {
            ++exponent;
        } else {
            high = (high << 1) | (low >> 63);
            low <<= 1;
        }
        return roundFrom(a.parts_.negative != b.parts_.negative, exponent, high, low);
    }
    friend SoftExtended operator/(SoftExtended a, SoftExtended b) {
        if (!a.isNormal() || !b.isNormal()) return divideGeneral(a, b);
        return divideNormal(a.parts_, b.parts_);
    }
    SoftExtended operator-() const {
        SoftExtended negated = *this;
        negated.parts_.negative = !negated.parts_.negative;
        return negated;
    }
    SoftExtended& operator+=(SoftExtended other) { return *this = *this + other; }
    SoftExtended& operator-=(SoftExtended other) { return *this = *this - other; }
    SoftExtended& operator*=(SoftExtended other) { return *this = *this * other; }
    SoftExtended& operator/=(SoftExtended other) { return *this = *this / other; }

    friend bool operator==(SoftExtended a, SoftExtended b) {
        if (a.isNaN() || b.isNaN()) return false;
        if (a.isZero() && b.isZero()) return true;
        return a.parts_.negative == b.parts_.negative && a.parts_.biasedExponent == b.parts_.biasedExponent &&
               a.parts_.significand == b.parts_.significand;
    }
    friend bool operator<(SoftExtended a, SoftExtended b) {
        if (a.isNaN() || b.isNaN()) return false;
        if (a.isZero() && b.isZero()) return false;
        if (a.parts_.negative != b.parts_.negative) return a.parts_.negative;
        const bool smallerMagnitude = a.parts_.biasedExponent != b.parts_.biasedExponent
                                          ? a.parts_.biasedExponent < b.parts_.biasedExponent
                                          : a.parts_.significand < b.parts_.significand;
        const bool sameMagnitude = a.parts_.biasedExponent == b.parts_.biasedExponent &&
                                   a.parts_.significand == b.parts_.significand;
        return a.parts_.negative ? !smallerMagnitude && !sameMagnitude : smallerMagnitude;
    }
    friend bool operator<=(SoftExtended a, SoftExtended b) { return a < b || a == b; }
    friend bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
    friend bool operator>=(SoftExtended a, SoftExtended b) { return b <= a; }
    // Not operator<=>: with NaN unordered, != is the negation of ==.

    bool isNaN() const { return parts_.biasedExponent == kMaxBiasedExponent && (parts_.significand << 1) != 0; }
    bool isInfinite() const { return parts_.biasedExponent == kMaxBiasedExponent && (parts_.significand << 1) == 0; }
    bool isFinite() const { return parts_.biasedExponent != kMaxBiasedExponent; }
    bool isZero() const { return parts_.biasedExponent == 0 && parts_.significand == 0; }
    bool signBit() const { return parts_.negative; }
    SoftExtended magnitude() const {
        SoftExtended result = *this;
        result.parts_.negative = false;
        return result;
    }

    // Toward zero, and toward minus infinity; exact; infinities and NaN as they are.
    SoftExtended truncated() const;
    SoftExtended floored() const;

private:
    static constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
    static constexpr int kMinExponent = 1 - kExponentBias;  // of the smallest normal value
    static constexpr int kMaxExponent = kExponentBias;       // of the largest

    // Normal: neither zero, subnormal, infinite nor NaN.
    bool isNormal() const { return static_cast<std::uint16_t>(parts_.biasedExponent - 1) < kMaxBiasedExponent - 1; }

    // The general cases (zeros, subnormals, infinities, NaN, results out of
    // the normal range), out of line.
    static SoftExtended fromFloatGeneral(float value);
    static SoftExtended roundFromGeneral(bool negative, int exponent, std::uint64_t high, std::uint64_t low);
    float toFloatGeneral() const;
    static SoftExtended addGeneral(SoftExtended a, SoftExtended b);
    static SoftExtended subtractGeneral(SoftExtended a, SoftExtended b);
    static SoftExtended multiplyGeneral(SoftExtended a, SoftExtended b);
    static SoftExtended divideGeneral(SoftExtended a, SoftExtended b);

    // a + b for normal values: the smaller aligned to the larger in a
    // 128-bit window with a sticky bit, added or subtracted, normalised.
    static SoftExtended addNormal(Parts a, Parts b) {
        using soft_extended_detail::shiftRightSticky;
        if (a.biasedExponent < b.biasedExponent ||
            (a.biasedExponent == b.biasedExponent && a.significand < b.significand)) {
            const Parts larger = b;
            b = a;
            a = larger;
        }
        std::uint64_t high = b.significand, low = 0;
        shiftRightSticky(high, low, a.biasedExponent - b.biasedExponent);
        int exponent = a.biasedExponent - kExponentBias;
        if (a.negative == b.negative) {
            const std::uint64_t sum = a.significand + high;
            if (sum < high) {  // carry: one bit more
                low = (low >> 1) | (low & 1) | (sum << 63);
                high = (sum >> 1) | kTopBit;
                ++exponent;
            } else {
                high = sum;
            }
        } else {
            const std::uint64_t differenceLow = 0 - low;
            const std::uint64_t differenceHigh = a.significand - high - (low != 0 ? 1 : 0);
            if (differenceHigh == 0 && differenceLow == 0) return fromParts({false, 0, 0});  // x - x is +0
            const int shift = differenceHigh != 0 ? std::countl_zero(differenceHigh) : 64 + std::countl_zero(differenceLow);
            if (shift >= 64) {
                high = differenceLow << (shift - 64);
                low = 0;
            } else if (shift > 0) {
                high = (differenceHigh << shift) | (differenceLow >> (64 - shift));
                low = differenceLow << shift;
            } else {
                high = differenceHigh;
                low = differenceLow;
            }
            exponent -= shift;
        }
        return roundFrom(a.negative, exponent, high, low);
    }

    // a / b for normal values: the quotient of the significands lies in
    // [1/2, 2); scaled so that its 64 bits start at bit 63, the remainder
    // gives the half bit and the sticky bit.
    static SoftExtended divideNormal(Parts a, Parts b) {
        int exponent = a.biasedExponent - b.biasedExponent;
        std::uint64_t remainder = 0, quotient = 0;
        if (a.significand >= b.significand) {
            quotient = soft_extended_detail::divideWide(a.significand >> 1, a.significand << 63, b.significand, remainder);
        } else {
            quotient = soft_extended_detail::divideWide(a.significand, 0, b.significand, remainder);
            --exponent;
        }
        const std::uint64_t other = b.significand - remainder;
        const std::uint64_t low = (remainder >= other ? kTopBit : 0) | (remainder != 0 && remainder != other ? 1 : 0);
        return roundFrom(a.negative != b.negative, exponent, quotient, low);
    }

    template <std::signed_integral I>
    static std::uint64_t magnitudeOf(I value) {
        return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    }
    static SoftExtended fromInteger(bool negative, std::uint64_t magnitude) {
        if (magnitude == 0) return fromParts({false, 0, 0});
        const int shift = std::countl_zero(magnitude);
        return fromParts({negative, static_cast<std::uint16_t>(kExponentBias + 63 - shift), magnitude << shift});
    }

    Parts parts_{};
};

}  // namespace zins
