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

#include "numbers/FigureBits.h"
#include "numbers/WideFields.h"

namespace zins {

// Integer steps of the arithmetic, inline for speed.
namespace soft_extended_detail {

// 64 x 64 -> 128 bits from four 32 x 32 -> 64-bit products.
[[gnu::always_inline]] inline void multiplyWidePortable(std::uint64_t a, std::uint64_t b, std::uint64_t& high, std::uint64_t& low) noexcept {
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
    const std::uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    low = (middle << 32) | (ll & 0xFFFFFFFFu);
    high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
}

// The same through the compiler's 128-bit integers (every compiler the
// program builds with has them), one or two instructions where the machine
// multiplies 64 x 64 -> 128 bits. WebAssembly has no such multiplication:
// there the compiler calls a library routine for the 128-bit product, and
// the four products above are quicker. (ZINS_SOFT_PORTABLE_STEPS takes the
// steps of the other machines everywhere, for their test against the x87
// unit on x86-64.)
[[gnu::always_inline]] inline void multiplyWide(std::uint64_t a, std::uint64_t b, std::uint64_t& high, std::uint64_t& low) noexcept {
#if defined(__wasm__) || defined(ZINS_SOFT_PORTABLE_STEPS)
    multiplyWidePortable(a, b, high, low);
#else
    __extension__ typedef unsigned __int128 U128;
    const U128 product = static_cast<U128>(a) * b;
    high = static_cast<std::uint64_t>(product >> 64);
    low = static_cast<std::uint64_t>(product);
#endif
}

// (high x 2^64 + low) / divisor for high < divisor: the quotient and the
// remainder, with 64-bit operations only: Knuth's algorithm D on 32-bit
// digits (as in Hacker's Delight, divlu).
inline std::uint64_t divideWidePortable(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                        std::uint64_t& remainder) noexcept {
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
}

// The same for a divisor d x 2^32 with d below 2^32 (small whole numbers,
// such as the 100 and 12 of a monthly rate): (high, low >> 32) / d in two
// 64-by-32-bit steps, which a compiler turns into multiplications where d is
// a constant. high < divisor keeps both quotient digits below 2^32.
//
// WebAssembly has no 64 x 64-bit product's high half for a compiler to divide
// by a constant with, and its 64-bit division is slow: there (and with
// ZINS_SOFT_PORTABLE_STEPS) each digit comes from a double estimate instead.
[[gnu::always_inline]] inline std::uint64_t divideWideByHalfWord(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                                          std::uint64_t& remainder) noexcept {
    const std::uint64_t d = divisor >> 32;
#if defined(__wasm__) || defined(ZINS_SOFT_PORTABLE_STEPS)
    // A numerator below d x 2^32, times 1/d in double, is its quotient within
    // 2^-19: the truncated estimate is the digit or one above or below it,
    // which the remainder's sign and size then settle exactly.
    const double inverse = 1.0 / static_cast<double>(d);
    const auto digit = [d, inverse](std::uint64_t numerator, std::uint64_t& rest) noexcept {
        std::uint64_t q = static_cast<std::uint64_t>(static_cast<double>(numerator) * inverse);
        auto r = static_cast<std::int64_t>(numerator - q * d);
        if (r < 0) {
            --q;
            r += static_cast<std::int64_t>(d);
        } else if (static_cast<std::uint64_t>(r) >= d) {
            ++q;
            r -= static_cast<std::int64_t>(d);
        }
        rest = static_cast<std::uint64_t>(r);
        return q;
    };
    std::uint64_t r1 = 0, r0 = 0;
    const std::uint64_t q1 = digit(high, r1);
    const std::uint64_t q0 = digit((r1 << 32) | (low >> 32), r0);
#else
    const std::uint64_t q1 = high / d, r1 = high % d;
    const std::uint64_t middle = (r1 << 32) | (low >> 32);
    const std::uint64_t q0 = middle / d, r0 = middle % d;
#endif
    remainder = (r0 << 32) | (low & 0xFFFFFFFFu);
    return (q1 << 32) | q0;
}

// The reciprocal of a divisor with its top bit set, for
// divideWideByReciprocal: floor((2^128 - 1) / divisor) - 2^64 (the cast to
// 64 bits takes off the 2^64). Worked out by the compiler for a constant
// divisor.
constexpr std::uint64_t reciprocalOf(std::uint64_t divisor) noexcept {
    __extension__ typedef unsigned __int128 U128;
    return static_cast<std::uint64_t>(~U128{0} / divisor);
}

// (high x 2^64 + low) / divisor for high < divisor and the divisor's top bit
// set, from its reciprocal: one 64 x 64 -> 128-bit product, one 64-bit
// product and at most two corrections give all 64 bits of the quotient at
// once (Moller and Granlund's division by invariant integers).
[[gnu::always_inline]] inline std::uint64_t divideWideByReciprocal(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                                                   std::uint64_t reciprocal, std::uint64_t& remainder) noexcept {
    std::uint64_t quotient = 0, fraction = 0;
    multiplyWide(reciprocal, high, quotient, fraction);
    fraction += low;
    quotient += high + (fraction < low ? 1 : 0) + 1;
    std::uint64_t rest = low - quotient * divisor;
    if (rest > fraction) {
        --quotient;
        rest += divisor;
    }
    if (rest >= divisor) [[unlikely]] {
        ++quotient;
        rest -= divisor;
    }
    remainder = rest;
    return quotient;
}

// The division of the software type: by a constant divisor (the 100 and 12
// of a monthly rate) through its reciprocal where the machine has no quick
// division of its own, else the short one for a divisor with its low half
// zero, else the x86-64 128-by-64-bit division where there is one. (The
// compiler settles __builtin_constant_p once the division is inlined into
// its formula.)
[[gnu::always_inline]] inline std::uint64_t divideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor, std::uint64_t& remainder) noexcept {
#if defined(__wasm__) || defined(ZINS_SOFT_PORTABLE_STEPS)
    if (__builtin_constant_p(divisor)) return divideWideByReciprocal(high, low, divisor, reciprocalOf(divisor), remainder);
#endif
    if ((divisor & 0xFFFFFFFFu) == 0) return divideWideByHalfWord(high, low, divisor, remainder);
#if defined(__x86_64__) && defined(__GNUC__) && !defined(ZINS_SOFT_PORTABLE_STEPS)
    std::uint64_t quotient;
    __asm__("divq %[v]" : "=a"(quotient), "=d"(remainder) : [v] "r"(divisor), "a"(low), "d"(high) : "cc");
    return quotient;
#else
    return divideWidePortable(high, low, divisor, remainder);
#endif
}

// Shifts (high, low) right by count bits, folding what falls off into the lowest bit.
inline void shiftRightSticky(std::uint64_t& high, std::uint64_t& low, int count) noexcept {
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

// Nothing here throws, and every function says so (noexcept): a compiler
// cannot see that through an out-of-line call, or an inline function it left
// out of line, and must then make the caller ready for an exception. In the
// page's WebAssembly such a call goes through the exception support in
// JavaScript, far slower than the operation itself.
class SoftExtended {
public:
    constexpr SoftExtended() = default;
    SoftExtended(float value) noexcept : fields_(fieldsOfFigure(value)) {}  // exact
    // No way in from double or long double: it would round through float.
    SoftExtended(double) = delete;
    SoftExtended(long double) = delete;
    template <std::signed_integral I>
    SoftExtended(I value) noexcept : SoftExtended(fromInteger(value < 0, magnitudeOf(value))) {}
    template <std::unsigned_integral U>
    SoftExtended(U value) noexcept : SoftExtended(fromInteger(false, value)) {}

    // A value from its fields as they stand (no rounding): the caller gives a
    // canonical encoding.
    static constexpr SoftExtended fromFields(WideFields fields) noexcept {
        SoftExtended value;
        value.fields_ = fields;
        return value;
    }
    WideFields fields() const noexcept { return fields_; }

    // The one rounding of every operation: the value (-1)^negative x (high +
    // low / 2^64) x 2^(exponent - 63), with high's bit 63 set, rounded once to
    // the format: to nearest, ties to even, subnormal results rounded at their
    // own precision, results beyond the largest value infinite. low holds the
    // bits below the significand; anything further below must be folded into
    // its lowest bit.
    [[gnu::always_inline]] static SoftExtended roundFrom(bool negative, int exponent, std::uint64_t high, std::uint64_t low) noexcept {
        const int biased = exponent + WideFields::kExponentBias;
        if (static_cast<unsigned>(biased - 1) >= WideFields::kMaxBiasedExponent - 1u) [[unlikely]] {
            return roundFromOutOfLine(negative, exponent, high, low);
        }
        if (low > kTopBit || (low == kTopBit && (high & 1) != 0)) {
            if (++high == 0) [[unlikely]] return roundFromOutOfLine(negative, exponent + 1, kTopBit, 0);  // 1.11...1 up to 2
        }
        return fromFields({negative, biased, high});
    }

    static SoftExtended infinity(bool negative = false) noexcept {
        return fromFields({negative, WideFields::kMaxBiasedExponent, kTopBit});
    }
    static SoftExtended quietNaN() noexcept { return fromFields({false, WideFields::kMaxBiasedExponent, kTopBit | WideFields::kQuietBit}); }
    static SoftExtended largest() noexcept { return fromFields({false, WideFields::kMaxBiasedExponent - 1, ~std::uint64_t{0}}); }
    static SoftExtended smallestSubnormal() noexcept { return fromFields({false, 0, 1}); }

    // Rounded once to the nearest float, ties to even: float subnormals and
    // overflow to infinity included; NaN keeps its sign and top payload bits.
    [[gnu::always_inline]] explicit operator float() const noexcept {
        const int exponent = fields_.biasedExponent - WideFields::kExponentBias;
        // (A subnormal's field 0 lies far below -126 too.)
        if (static_cast<unsigned>(exponent + 126) > 253u) [[unlikely]] {
            return toFloatGeneral(fields_.negative, fields_.biasedExponent, fields_.significand);
        }
        // Normal on both sides: 24 of the 64 bits kept, ties to even.
        std::uint64_t kept = fields_.significand >> 40;
        const std::uint64_t rest = fields_.significand & ((std::uint64_t{1} << 40) - 1);
        constexpr std::uint64_t half = std::uint64_t{1} << 39;
        kept += rest + (kept & 1) > half ? 1 : 0;  // above a half, or a half and kept odd
        // A carry into bit 24 raises the exponent field by one through the
        // addition; from exponent 127 that gives the infinity, as it should.
        const std::uint32_t bits = (fields_.negative ? 0x80000000u : 0) +
                                   (static_cast<std::uint32_t>(exponent + 126) << 23) + static_cast<std::uint32_t>(kept);
        return figureOfBits(bits);
    }

    [[gnu::always_inline]] friend SoftExtended operator+(SoftExtended a, SoftExtended b) noexcept { return add(a.fields_, b.fields_, false); }
    [[gnu::always_inline]] friend SoftExtended operator-(SoftExtended a, SoftExtended b) noexcept {
        return add(a.fields_, b.fields_, true);
    }
    [[gnu::always_inline]] friend SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept { return multiply(a.fields_, b.fields_); }
    [[gnu::always_inline]] friend SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept { return divide(a.fields_, b.fields_); }
    SoftExtended operator-() const noexcept {
        SoftExtended negated = *this;
        negated.fields_.negative = !negated.fields_.negative;
        return negated;
    }
    SoftExtended& operator+=(SoftExtended other) noexcept { return *this = *this + other; }
    SoftExtended& operator-=(SoftExtended other) noexcept { return *this = *this - other; }
    SoftExtended& operator*=(SoftExtended other) noexcept { return *this = *this * other; }
    SoftExtended& operator/=(SoftExtended other) noexcept { return *this = *this / other; }

    friend bool operator==(SoftExtended a, SoftExtended b) noexcept {
        if (a.isNaN() || b.isNaN()) return false;
        if (a.isZero() && b.isZero()) return true;
        return a.fields_.negative == b.fields_.negative && a.fields_.biasedExponent == b.fields_.biasedExponent &&
               a.fields_.significand == b.fields_.significand;
    }
    friend bool operator<(SoftExtended a, SoftExtended b) noexcept {
        if (a.isNaN() || b.isNaN()) return false;
        if (a.isZero() && b.isZero()) return false;
        if (a.fields_.negative != b.fields_.negative) return a.fields_.negative;
        const bool smallerMagnitude = a.fields_.biasedExponent != b.fields_.biasedExponent
                                          ? a.fields_.biasedExponent < b.fields_.biasedExponent
                                          : a.fields_.significand < b.fields_.significand;
        const bool sameMagnitude = a.fields_.biasedExponent == b.fields_.biasedExponent &&
                                   a.fields_.significand == b.fields_.significand;
        return a.fields_.negative ? !smallerMagnitude && !sameMagnitude : smallerMagnitude;
    }
    friend bool operator<=(SoftExtended a, SoftExtended b) noexcept { return a < b || a == b; }
    friend bool operator>(SoftExtended a, SoftExtended b) noexcept { return b < a; }
    friend bool operator>=(SoftExtended a, SoftExtended b) noexcept { return b <= a; }
    // Not operator<=>: with NaN unordered, != is the negation of ==.

    bool isNaN() const noexcept { return fields_.isNaN(); }
    bool isInfinite() const noexcept { return fields_.isInfinite(); }
    bool isFinite() const noexcept { return fields_.biasedExponent != WideFields::kMaxBiasedExponent; }
    bool isZero() const noexcept { return fields_.isZero(); }
    bool signBit() const noexcept { return fields_.negative; }
    SoftExtended magnitude() const noexcept {
        SoftExtended result = *this;
        result.fields_.negative = false;
        return result;
    }

    // float(SoftExtended(a) + SoftExtended(b)) and the same for a x b, out of
    // line (for the rare operands that need the whole operation).
    static float figureOfSum(float a, float b) noexcept;
    static float figureOfProduct(float a, float b) noexcept;

    // Toward zero, and toward minus infinity; exact; infinities as they are, NaN quieted.
    SoftExtended truncated() const noexcept;
    SoftExtended floored() const noexcept;

private:
    static constexpr std::uint64_t kTopBit = WideFields::kTopBit;

    // Each operation in one shape: the operands unpacked into an exponent
    // and a significand with bit 63 set, one core on them, one rounding
    // (roundFrom). Normal operands unpack as they stand, inline; zeros,
    // infinities, NaN and subnormals go out of line (the ...Special
    // functions), which settle the first three and unpack a subnormal (its
    // significand moved up to bit 63, its exponent lowered to match) for the
    // same core. The whole path of normal operands is inlined into the
    // formula that uses it (the compilers' own limits leave it out of line),
    // so that constant operands such as the 100 and 12 of a rate fold into
    // the core.
    [[gnu::always_inline]] static int exponentOfNormal(WideFields fields) noexcept {
        return fields.biasedExponent - WideFields::kExponentBias;
    }
    [[gnu::always_inline]] static SoftExtended add(WideFields a, WideFields b, bool subtract) noexcept {
        if (!a.isNormal() || !b.isNormal()) [[unlikely]] return addOutOfLine(a, b, subtract);
        b.negative = b.negative != subtract;
        return addCore(a, exponentOfNormal(a), b, exponentOfNormal(b));
    }
    [[gnu::always_inline]] static SoftExtended multiply(WideFields a, WideFields b) noexcept {
        if (!a.isNormal() || !b.isNormal()) [[unlikely]] return multiplyOutOfLine(a, b);
        return multiplyCore(a, exponentOfNormal(a), b, exponentOfNormal(b));
    }
    [[gnu::always_inline]] static SoftExtended divide(WideFields a, WideFields b) noexcept {
        if (!a.isNormal() || !b.isNormal()) [[unlikely]] return divideOutOfLine(a, b);
        return divideCore(a, exponentOfNormal(a), b, exponentOfNormal(b));
    }

    // a + b: the smaller aligned to the larger in a 128-bit window with a
    // sticky bit, added or subtracted, normalised. A sum needs only the larger
    // exponent first; a difference the larger magnitude, so that it cannot go
    // below zero.
    [[gnu::always_inline]] static SoftExtended addCore(WideFields a, int exponent, WideFields b, int exponentB) noexcept {
        const bool sameSign = a.negative == b.negative;
        if (exponent < exponentB || (!sameSign && exponent == exponentB && a.significand < b.significand)) {
            const WideFields larger = b;
            b = a;
            a = larger;
            const int largerExponent = exponentB;
            exponentB = exponent;
            exponent = largerExponent;
        }
        std::uint64_t high = 0, low = 0;
        alignSignificand(b.significand, exponent - exponentB, high, low);
        if (sameSign) {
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
            if (differenceHigh == 0 && differenceLow == 0) return fromFields({false, 0, 0});  // x - x is +0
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

    // A significand (bit 63 set) moved distance bits to the right into
    // (high, low). Below 64 bits every bit still fits in low, no sticky bit
    // needed, and the two shifts take no branch (the first of them keeps
    // distance 0 from shifting by 64). Further out only low is left, with
    // what falls off folded into its lowest bit. Plain values throughout, no
    // call taking them by reference: a variable whose address goes to a
    // call lives in memory on every path, and WebAssembly then stores and
    // loads it in every addition.
    [[gnu::always_inline]] static void alignSignificand(std::uint64_t significand, int distance, std::uint64_t& high,
                                                        std::uint64_t& low) noexcept {
        if (distance < 64) [[likely]] {
            high = significand >> distance;
            low = (significand << 1) << (63 - distance);
        } else {
            high = 0;
            if (distance >= 128) {
                low = 1;
            } else {
                const int below = distance - 64;  // 0 to 63
                const std::uint64_t lost = (significand << 1) << (63 - below);
                low = (significand >> below) | (lost != 0 ? 1 : 0);
            }
        }
    }

    // a x b: the 128-bit product of the significands lies in [2^126, 2^128).
    [[gnu::always_inline]] static SoftExtended multiplyCore(WideFields a, int exponentA, WideFields b, int exponentB) noexcept {
        int exponent = exponentA + exponentB;
        std::uint64_t high = 0, low = 0;
        soft_extended_detail::multiplyWide(a.significand, b.significand, high, low);
        if ((high & kTopBit) != 0) {
            ++exponent;
        } else {
            high = (high << 1) | (low >> 63);
            low <<= 1;
        }
        return roundFrom(a.negative != b.negative, exponent, high, low);
    }

    // a / b: the quotient of the significands lies in [1/2, 2); scaled so
    // that its 64 bits start at bit 63, the remainder gives the half bit and
    // the sticky bit.
    [[gnu::always_inline]] static SoftExtended divideCore(WideFields a, int exponentA, WideFields b, int exponentB) noexcept {
        int exponent = exponentA - exponentB;
        std::uint64_t high = a.significand, low = 0;
        if (a.significand >= b.significand) {
            low = high << 63;
            high >>= 1;
        } else {
            --exponent;
        }
        std::uint64_t remainder = 0;
        const std::uint64_t quotient = soft_extended_detail::divideWide(high, low, b.significand, remainder);
        const std::uint64_t other = b.significand - remainder;
        const std::uint64_t below = (remainder >= other ? kTopBit : 0) | (remainder != 0 && remainder != other ? 1 : 0);
        return roundFrom(a.negative != b.negative, exponent, quotient, below);
    }

    // Out of line: the special operands, results out of the normal range,
    // and the float conversions' edges. They take and give plain values,
    // never a structure: WebAssembly passes a structure through memory, both
    // ways, and a result that one path takes from memory is then stored and
    // loaded on the quick path too. So the operands come as their fields,
    // and the result comes back as its significand, returned, and its top
    // 16 bits (the sign in bit 15 and the biased exponent) through top,
    // whose only reads follow the call.
    static std::uint64_t addSpecial(bool negativeA, int biasedExponentA, std::uint64_t significandA, bool negativeB,
                                    int biasedExponentB, std::uint64_t significandB, bool subtract,
                                    std::uint32_t& top) noexcept;
    static std::uint64_t multiplySpecial(bool negativeA, int biasedExponentA, std::uint64_t significandA, bool negativeB,
                                         int biasedExponentB, std::uint64_t significandB, std::uint32_t& top) noexcept;
    static std::uint64_t divideSpecial(bool negativeA, int biasedExponentA, std::uint64_t significandA, bool negativeB,
                                       int biasedExponentB, std::uint64_t significandB, std::uint32_t& top) noexcept;
    static std::uint64_t roundFromGeneral(bool negative, int exponent, std::uint64_t high, std::uint64_t low,
                                          std::uint32_t& top) noexcept;
    static float toFloatGeneral(bool negative, int biasedExponent, std::uint64_t significand) noexcept;
    static int unpack(WideFields& fields) noexcept;

    // A value from the significand and the top 16 bits an out-of-line
    // function hands back, and that value as those two.
    [[gnu::always_inline]] static SoftExtended fromParts(std::uint64_t significand, std::uint32_t top) noexcept {
        return fromFields({(top & 0x8000u) != 0, static_cast<int>(top & 0x7FFFu), significand});
    }
    static std::uint64_t handBack(SoftExtended value, std::uint32_t& top) noexcept {
        top = (value.fields_.negative ? 0x8000u : 0u) | static_cast<std::uint32_t>(value.fields_.biasedExponent);
        return value.fields_.significand;
    }
    [[gnu::always_inline]] static SoftExtended roundFromOutOfLine(bool negative, int exponent, std::uint64_t high,
                                                                  std::uint64_t low) noexcept {
        std::uint32_t top = 0;
        const std::uint64_t significand = roundFromGeneral(negative, exponent, high, low, top);
        return fromParts(significand, top);
    }
    [[gnu::always_inline]] static SoftExtended addOutOfLine(WideFields a, WideFields b, bool subtract) noexcept {
        std::uint32_t top = 0;
        const std::uint64_t significand = addSpecial(a.negative, a.biasedExponent, a.significand, b.negative,
                                                     b.biasedExponent, b.significand, subtract, top);
        return fromParts(significand, top);
    }
    [[gnu::always_inline]] static SoftExtended multiplyOutOfLine(WideFields a, WideFields b) noexcept {
        std::uint32_t top = 0;
        const std::uint64_t significand =
            multiplySpecial(a.negative, a.biasedExponent, a.significand, b.negative, b.biasedExponent, b.significand, top);
        return fromParts(significand, top);
    }
    [[gnu::always_inline]] static SoftExtended divideOutOfLine(WideFields a, WideFields b) noexcept {
        std::uint32_t top = 0;
        const std::uint64_t significand =
            divideSpecial(a.negative, a.biasedExponent, a.significand, b.negative, b.biasedExponent, b.significand, top);
        return fromParts(significand, top);
    }

    template <std::signed_integral I>
    static std::uint64_t magnitudeOf(I value) noexcept {
        return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    }
    static constexpr SoftExtended fromInteger(bool negative, std::uint64_t magnitude) noexcept {
        if (magnitude == 0) return fromFields({false, 0, 0});
        const int shift = std::countl_zero(magnitude);
        return fromFields({negative, static_cast<std::uint16_t>(WideFields::kExponentBias + 63 - shift), magnitude << shift});
    }

    WideFields fields_{};
};

}  // namespace zins
