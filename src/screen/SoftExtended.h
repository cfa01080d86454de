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

#include <concepts>
#include <cstdint>

namespace zins {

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
    SoftExtended(float value);  // exact
    template <std::signed_integral I>
    SoftExtended(I value) : SoftExtended(fromInteger(value < 0, magnitudeOf(value))) {}
    template <std::unsigned_integral U>
    SoftExtended(U value) : SoftExtended(fromInteger(false, value)) {}

    // A value from its fields as they stand (no rounding): the caller gives a
    // canonical encoding.
    static SoftExtended fromParts(Parts parts);
    Parts parts() const { return parts_; }

    // The value (-1)^negative x (high + low / 2^64) x 2^(exponent - 63), with
    // high's bit 63 set, rounded once to the format: to nearest, ties to
    // even, subnormal results rounded at their own precision, results beyond
    // the largest value infinite. low holds the bits below the significand;
    // anything further below must be folded into its lowest bit.
    static SoftExtended roundFrom(bool negative, int exponent, std::uint64_t high, std::uint64_t low);

    static SoftExtended infinity(bool negative = false);
    static SoftExtended quietNaN();
    static SoftExtended largest();
    static SoftExtended smallestSubnormal();

    // Rounded once to the nearest float, ties to even: float subnormals and
    // overflow to infinity included; NaN keeps its sign and top payload bits.
    explicit operator float() const;

    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    SoftExtended operator-() const;
    SoftExtended& operator+=(SoftExtended other) { return *this = *this + other; }
    SoftExtended& operator-=(SoftExtended other) { return *this = *this - other; }
    SoftExtended& operator*=(SoftExtended other) { return *this = *this * other; }
    SoftExtended& operator/=(SoftExtended other) { return *this = *this / other; }

    friend bool operator==(SoftExtended a, SoftExtended b);
    friend bool operator<(SoftExtended a, SoftExtended b);
    friend bool operator<=(SoftExtended a, SoftExtended b);
    friend bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
    friend bool operator>=(SoftExtended a, SoftExtended b) { return b <= a; }
    // Not operator<=>: with NaN unordered, != is the negation of ==.

    bool isNaN() const { return parts_.biasedExponent == kMaxBiasedExponent && (parts_.significand << 1) != 0; }
    bool isInfinite() const { return parts_.biasedExponent == kMaxBiasedExponent && (parts_.significand << 1) == 0; }
    bool isFinite() const { return parts_.biasedExponent != kMaxBiasedExponent; }
    bool isZero() const { return parts_.biasedExponent == 0 && parts_.significand == 0; }
    bool signBit() const { return parts_.negative; }
    SoftExtended magnitude() const;

    // Toward zero, and toward minus infinity; exact; infinities and NaN as they are.
    SoftExtended truncated() const;
    SoftExtended floored() const;

private:
    template <std::signed_integral I>
    static std::uint64_t magnitudeOf(I value) {
        return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    }
    static SoftExtended fromInteger(bool negative, std::uint64_t magnitude);

    Parts parts_{};
};

}  // namespace zins
