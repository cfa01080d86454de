#include "screen/numbers/SoftExtended.h"

#include <bit>
#include <utility>

namespace zins {
namespace {

using Parts = SoftExtended::Parts;
using soft_extended_detail::divideWide;
using soft_extended_detail::multiplyWide;
using soft_extended_detail::shiftRightSticky;

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr int kMinExponent = 1 - SoftExtended::kExponentBias;  // of the smallest normal value

// A finite non-zero value as (-1)^negative x significand / 2^63 x 2^exponent
// with bit 63 of the significand set: subnormals are normalised here.
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

Unpacked unpack(Parts p) {
    if (p.biasedExponent == 0) {
        const int shift = std::countl_zero(p.significand);
        return {p.negative, kMinExponent - shift, p.significand << shift};
    }
    return {p.negative, p.biasedExponent - SoftExtended::kExponentBias, p.significand};
}

// The NaN an operation gives for a NaN operand: the x87 unit quiets it, and
// of two NaNs it passes on the one with the larger significand.
SoftExtended propagateNaN(Parts a, Parts b, bool aIsNaN, bool bIsNaN) {
    Parts chosen = a;
    if (aIsNaN && bIsNaN) {
        const std::uint64_t sa = a.significand | kQuietBit, sb = b.significand | kQuietBit;
        if (sb > sa || (sb == sa && !b.negative)) chosen = b;
    } else if (bIsNaN) {
        chosen = b;
    }
    chosen.significand |= kQuietBit;
    return SoftExtended::fromParts(chosen);
}

// The default NaN of an invalid operation (inf - inf, 0 x inf, 0 / 0, inf / inf).
SoftExtended invalid() {
    return SoftExtended::fromParts({true, SoftExtended::kMaxBiasedExponent, kTopBit | kQuietBit});
}

SoftExtended zero(bool negative) { return SoftExtended::fromParts({negative, 0, 0}); }

// The magnitudes of a and b compared: -1, 0 or 1 (both finite).
int compareMagnitudes(Parts a, Parts b) {
    if (a.biasedExponent != b.biasedExponent) return a.biasedExponent < b.biasedExponent ? -1 : 1;
    if (a.significand != b.significand) return a.significand < b.significand ? -1 : 1;
    return 0;
}

// a + b for finite values, b's sign already flipped for a subtraction.
SoftExtended addFinite(Parts a, Parts b) {
    const bool aZero = a.biasedExponent == 0 && a.significand == 0;
    const bool bZero = b.biasedExponent == 0 && b.significand == 0;
    if (aZero && bZero) return zero(a.negative && b.negative);
    if (bZero) return SoftExtended::fromParts(a);
    if (aZero) return SoftExtended::fromParts(b);

    if (compareMagnitudes(a, b) < 0) std::swap(a, b);
    const Unpacked x = unpack(a), y = unpack(b);
    std::uint64_t high = y.significand, low = 0;
    shiftRightSticky(high, low, x.exponent - y.exponent);
    int exponent = x.exponent;
    if (x.negative == y.negative) {
        const std::uint64_t sumLow = low;  // x's low word is 0
        const std::uint64_t sumHigh = x.significand + high;
        const bool carry = sumHigh < high;
        high = sumHigh;
        low = sumLow;
        if (carry) {
            shiftRightSticky(high, low, 1);
            high |= kTopBit;
            ++exponent;
        }
    } else {
        // x >= y in magnitude: (x.significand, 0) - (high, low).
        const std::uint64_t differenceLow = 0 - low;
        const std::uint64_t differenceHigh = x.significand - high - (low != 0 ? 1 : 0);
        high = differenceHigh;
        low = differenceLow;
        if (high == 0 && low == 0) return zero(false);  // x - x is +0
        const int shift = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low);
        if (shift >= 64) {
            high = low << (shift - 64);
            low = 0;
        } else if (shift > 0) {
            high = (high << shift) | (low >> (64 - shift));
            low <<= shift;
        }
        exponent -= shift;
    }
    return SoftExtended::roundFrom(x.negative, exponent, high, low);
}

}  // namespace

SoftExtended SoftExtended::fromFloatGeneral(float value) {
    SoftExtended result;
    const std::uint32_t bits = bitsOfFigure(value);
    const bool negative = (bits >> 31) != 0;
    const int exponentField = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint64_t fraction = bits & 0x7FFFFFu;
    if (exponentField == 0xFF) {
        // Infinity, or NaN quietened as the x87 unit loads it.
        result.parts_ = {negative, kMaxBiasedExponent, kTopBit | (fraction << 40) | (fraction != 0 ? kQuietBit : 0)};
    } else if (exponentField == 0) {
        if (fraction == 0) {
            result.parts_ = {negative, 0, 0};
        } else {
            const int shift = std::countl_zero(fraction);  // fraction < 2^23
            result.parts_ = {negative, static_cast<std::uint16_t>(kExponentBias - 126 - (shift - 40)),
                      fraction << shift};
        }
    } else {
        result.parts_ = {negative, static_cast<std::uint16_t>(exponentField - 127 + kExponentBias),
                  kTopBit | (fraction << 40)};
    }
    return result;
}

SoftExtended SoftExtended::roundFromGeneral(bool negative, int exponent, std::uint64_t high, std::uint64_t low) {
    if (exponent > kMaxExponent) return infinity(negative);
    bool subnormal = false;
    if (exponent < kMinExponent) {
        // Rounded at the subnormal precision directly, never twice.
        shiftRightSticky(high, low, kMinExponent - exponent < 200 ? kMinExponent - exponent : 200);
        exponent = kMinExponent;
        subnormal = true;
    }
    if (low > kTopBit || (low == kTopBit && (high & 1) != 0)) {
        ++high;
        if (high == 0) {  // 1.111...1 rounded up to 2
            high = kTopBit;
            ++exponent;
            if (exponent > kMaxExponent) return infinity(negative);
        }
    }
    if (subnormal) {
        // A subnormal rounded up to the smallest normal value has bit 63 set now.
        return fromParts({negative, static_cast<std::uint16_t>((high & kTopBit) != 0 ? 1 : 0), high});
    }
    return fromParts({negative, static_cast<std::uint16_t>(exponent + kExponentBias), high});
}

float SoftExtended::toFloatGeneral() const {
    const Parts& p = parts_;
    const std::uint32_t sign = p.negative ? 0x80000000u : 0;
    if (p.biasedExponent == kMaxBiasedExponent) {
        const std::uint64_t payload = (p.significand << 1) != 0 ? ((p.significand >> 40) & 0x7FFFFFu) | 0x400000u : 0;
        return figureOfBits(sign | 0x7F800000u | static_cast<std::uint32_t>(payload));
    }
    if (isZero()) return figureOfBits(sign);
    const Unpacked u = unpack(p);
    // Float normals have exponents -126 to 127, 24 significant bits; below
    // -126 the precision shrinks by one bit per step (subnormals).
    if (u.exponent > 127) return figureOfBits(sign | 0x7F800000u);
    int dropped = 40;  // bits of the 64-bit significand below a float's 24
    if (u.exponent < -126) dropped += -126 - u.exponent;
    std::uint64_t kept = 0;
    bool half = false, sticky = false;
    if (dropped >= 64) {
        half = dropped == 64 && (u.significand & kTopBit) != 0;
        sticky = dropped == 64 ? (u.significand << 1) != 0 : true;
    } else {
        kept = u.significand >> dropped;
        const std::uint64_t rest = u.significand << (64 - dropped);
        half = (rest & kTopBit) != 0;
        sticky = (rest << 1) != 0;
    }
    if (half && (sticky || (kept & 1) != 0)) ++kept;
    if (u.exponent < -126) {
        // Subnormal (a carry into bit 23 gives the smallest normal float, which
        // the same encoding expresses).
        return figureOfBits(sign | static_cast<std::uint32_t>(kept));
    }
    int exponent = u.exponent;
    if (kept == (std::uint64_t{1} << 24)) {
        kept >>= 1;
        ++exponent;
        if (exponent > 127) return figureOfBits(sign | 0x7F800000u);
    }
    return figureOfBits(sign | static_cast<std::uint32_t>(exponent + 127) << 23 |
                                static_cast<std::uint32_t>(kept & 0x7FFFFFu));
}

SoftExtended SoftExtended::addGeneral(SoftExtended a, SoftExtended b) {
    const bool aNaN = a.isNaN(), bNaN = b.isNaN();
    if (aNaN || bNaN) return propagateNaN(a.parts_, b.parts_, aNaN, bNaN);
    if (a.isInfinite() || b.isInfinite()) {
        if (a.isInfinite() && b.isInfinite() && a.parts_.negative != b.parts_.negative) return invalid();
        return a.isInfinite() ? a : b;
    }
    return addFinite(a.parts_, b.parts_);
}

SoftExtended SoftExtended::subtractGeneral(SoftExtended a, SoftExtended b) {
    const bool aNaN = a.isNaN(), bNaN = b.isNaN();
    if (aNaN || bNaN) return propagateNaN(a.parts_, b.parts_, aNaN, bNaN);
    return a + -b;
}

SoftExtended SoftExtended::multiplyGeneral(SoftExtended a, SoftExtended b) {
    const bool aNaN = a.isNaN(), bNaN = b.isNaN();
    if (aNaN || bNaN) return propagateNaN(a.parts_, b.parts_, aNaN, bNaN);
    const bool negative = a.parts_.negative != b.parts_.negative;
    if (a.isInfinite() || b.isInfinite()) {
        if (a.isZero() || b.isZero()) return invalid();
        return SoftExtended::infinity(negative);
    }
    if (a.isZero() || b.isZero()) return zero(negative);
    const Unpacked x = unpack(a.parts_), y = unpack(b.parts_);
    std::uint64_t high = 0, low = 0;
    multiplyWide(x.significand, y.significand, high, low);
    int exponent = x.exponent + y.exponent;
    if ((high & kTopBit) != 0) {
        ++exponent;
    } else {
        high = (high << 1) | (low >> 63);
        low <<= 1;
    }
    return SoftExtended::roundFrom(negative, exponent, high, low);
}

SoftExtended SoftExtended::divideGeneral(SoftExtended a, SoftExtended b) {
    const bool aNaN = a.isNaN(), bNaN = b.isNaN();
    if (aNaN || bNaN) return propagateNaN(a.parts_, b.parts_, aNaN, bNaN);
    const bool negative = a.parts_.negative != b.parts_.negative;
    if (a.isInfinite()) return b.isInfinite() ? invalid() : SoftExtended::infinity(negative);
    if (b.isInfinite()) return zero(negative);
    if (b.isZero()) return a.isZero() ? invalid() : SoftExtended::infinity(negative);
    if (a.isZero()) return zero(negative);
    const Unpacked x = unpack(a.parts_), y = unpack(b.parts_);
    // The quotient of the significands lies in [1/2, 2): scaled so that its
    // 64 bits start at bit 63, the remainder decides the rounding.
    int exponent = x.exponent - y.exponent;
    std::uint64_t remainder = 0, quotient = 0;
    if (x.significand >= y.significand) {
        quotient = divideWide(x.significand >> 1, x.significand << 63, y.significand, remainder);
    } else {
        quotient = divideWide(x.significand, 0, y.significand, remainder);
        --exponent;
    }
    // What lies below the quotient's last bit, as a half-bit and a sticky bit.
    const bool halfOrMore = remainder >= y.significand - remainder;
    const bool exactHalf = remainder == y.significand - remainder;
    const std::uint64_t low = (halfOrMore ? kTopBit : 0) | (remainder != 0 && !exactHalf ? 1 : 0);
    return SoftExtended::roundFrom(negative, exponent, quotient, low);
}

SoftExtended SoftExtended::truncated() const {
    if (!isFinite() || isZero()) return *this;
    const int exponent = parts_.biasedExponent - kExponentBias;
    if (exponent >= 63) return *this;  // no fraction bits
    if (exponent < 0) return zero(parts_.negative);
    const std::uint64_t fractionMask = (std::uint64_t{1} << (63 - exponent)) - 1;
    SoftExtended result = *this;
    result.parts_.significand &= ~fractionMask;
    return result;
}

SoftExtended SoftExtended::floored() const {
    const SoftExtended whole = truncated();
    if (parts_.negative && !(whole == *this)) return whole - SoftExtended(1);
    return whole;
}

}  // namespace zins
