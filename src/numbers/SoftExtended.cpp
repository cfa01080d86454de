#include "numbers/SoftExtended.h"

namespace zins {
namespace {

using soft_extended_detail::shiftRightSticky;

constexpr std::uint64_t kTopBit = WideFields::kTopBit;
constexpr std::uint64_t kQuietBit = WideFields::kQuietBit;

// The NaN an operation gives for a NaN operand, as the x87 unit chooses it:
// of two NaNs the one with the larger significand, the quiet bit counted (so
// a quiet NaN before a signalling one), the positive one on a tie; the result
// is quieted.
SoftExtended propagateNaN(WideFields a, WideFields b) {
    WideFields chosen = a;
    if (a.isNaN() && b.isNaN()) {
        if (b.significand > a.significand || (b.significand == a.significand && !b.negative)) chosen = b;
    } else if (b.isNaN()) {
        chosen = b;
    }
    chosen.significand |= kQuietBit;
    return SoftExtended::fromFields(chosen);
}

// The default NaN of an invalid operation (inf - inf, 0 x inf, 0 / 0, inf / inf).
SoftExtended invalid() { return SoftExtended::fromFields({true, WideFields::kMaxBiasedExponent, kTopBit | kQuietBit}); }

SoftExtended zero(bool negative) { return SoftExtended::fromFields({negative, 0, 0}); }

}  // namespace

// A finite non-zero value's exponent, its significand moved up to bit 63
// when it is subnormal.
int SoftExtended::unpack(WideFields& fields) noexcept {
    if (fields.biasedExponent != 0) return fields.biasedExponent - WideFields::kExponentBias;
    const int shift = std::countl_zero(fields.significand);
    fields.significand <<= shift;
    return WideFields::kMinExponent - shift;
}

std::uint64_t SoftExtended::addSpecial(bool negativeA, int biasedExponentA, std::uint64_t significandA, bool negativeB,
                                       int biasedExponentB, std::uint64_t significandB, bool subtract,
                                       std::uint32_t& top) noexcept {
    return handBack([&]() -> SoftExtended {
        WideFields a{negativeA, biasedExponentA, significandA}, b{negativeB, biasedExponentB, significandB};
        if (a.isNaN() || b.isNaN()) return propagateNaN(a, b);  // a NaN keeps its own sign
        b.negative = b.negative != subtract;
        if (a.isInfinite() || b.isInfinite()) {
            if (a.isInfinite() && b.isInfinite() && a.negative != b.negative) return invalid();
            return fromFields(a.isInfinite() ? a : b);
        }
        if (a.isZero() && b.isZero()) return zero(a.negative && b.negative);
        if (b.isZero()) return fromFields(a);
        if (a.isZero()) return fromFields(b);
        const int exponentA = unpack(a), exponentB = unpack(b);
        return addCore(a, exponentA, b, exponentB);
    }(), top);
}

std::uint64_t SoftExtended::multiplySpecial(bool negativeA, int biasedExponentA, std::uint64_t significandA,
                                            bool negativeB, int biasedExponentB, std::uint64_t significandB,
                                            std::uint32_t& top) noexcept {
    return handBack([&]() -> SoftExtended {
        WideFields a{negativeA, biasedExponentA, significandA}, b{negativeB, biasedExponentB, significandB};
        if (a.isNaN() || b.isNaN()) return propagateNaN(a, b);
        const bool negative = a.negative != b.negative;
        if (a.isInfinite() || b.isInfinite()) {
            if (a.isZero() || b.isZero()) return invalid();
            return infinity(negative);
        }
        if (a.isZero() || b.isZero()) return zero(negative);
        const int exponentA = unpack(a), exponentB = unpack(b);
        return multiplyCore(a, exponentA, b, exponentB);
    }(), top);
}

std::uint64_t SoftExtended::divideSpecial(bool negativeA, int biasedExponentA, std::uint64_t significandA, bool negativeB,
                                          int biasedExponentB, std::uint64_t significandB, std::uint32_t& top) noexcept {
    return handBack([&]() -> SoftExtended {
        WideFields a{negativeA, biasedExponentA, significandA}, b{negativeB, biasedExponentB, significandB};
        if (a.isNaN() || b.isNaN()) return propagateNaN(a, b);
        const bool negative = a.negative != b.negative;
        if (a.isInfinite()) return b.isInfinite() ? invalid() : infinity(negative);
        if (b.isInfinite()) return zero(negative);
        if (b.isZero()) return a.isZero() ? invalid() : infinity(negative);
        if (a.isZero()) return zero(negative);
        const int exponentA = unpack(a), exponentB = unpack(b);
        return divideCore(a, exponentA, b, exponentB);
    }(), top);
}

std::uint64_t SoftExtended::roundFromGeneral(bool negative, int exponent, std::uint64_t high, std::uint64_t low,
                                             std::uint32_t& top) noexcept {
    return handBack([&]() -> SoftExtended {
        if (exponent > WideFields::kMaxExponent) return infinity(negative);
        bool subnormal = false;
        if (exponent < WideFields::kMinExponent) {
            // Rounded at the subnormal precision directly, never twice.
            const int shift = WideFields::kMinExponent - exponent;
            shiftRightSticky(high, low, shift < 200 ? shift : 200);
            exponent = WideFields::kMinExponent;
            subnormal = true;
        }
        if (low > kTopBit || (low == kTopBit && (high & 1) != 0)) {
            ++high;
            if (high == 0) {  // 1.111...1 rounded up to 2
                high = kTopBit;
                ++exponent;
                if (exponent > WideFields::kMaxExponent) return infinity(negative);
            }
        }
        // A subnormal rounded up to the smallest normal value has bit 63 set now,
        // and with it exponent field 1, never a pseudo-denormal.
        if (subnormal && (high & kTopBit) == 0) return fromFields({negative, 0, high});
        return fromFields({negative, static_cast<std::uint16_t>(exponent + WideFields::kExponentBias), high});
    }(), top);
}

float SoftExtended::toFloatGeneral(bool negative, int biasedExponent, std::uint64_t significandField) noexcept {
    const WideFields f{negative, biasedExponent, significandField};
    const std::uint32_t sign = f.negative ? 0x80000000u : 0;
    if (f.biasedExponent == WideFields::kMaxBiasedExponent) {
        const std::uint64_t payload = (f.significand << 1) != 0 ? ((f.significand >> 40) & 0x7FFFFFu) | 0x400000u : 0;
        return figureOfBits(sign | 0x7F800000u | static_cast<std::uint32_t>(payload));
    }
    if (f.isZero()) return figureOfBits(sign);
    WideFields unpacked = f;
    const int exponentOfValue = unpack(unpacked);
    const std::uint64_t significand = unpacked.significand;
    // Float normals have exponents -126 to 127, 24 significant bits; below
    // -126 the precision shrinks by one bit per step (subnormals).
    if (exponentOfValue > 127) return figureOfBits(sign | 0x7F800000u);
    int dropped = 40;  // bits of the 64-bit significand below a float's 24
    if (exponentOfValue < -126) dropped += -126 - exponentOfValue;
    std::uint64_t kept = 0;
    bool half = false, sticky = false;
    if (dropped >= 64) {
        half = dropped == 64 && (significand & kTopBit) != 0;
        sticky = dropped == 64 ? (significand << 1) != 0 : true;
    } else {
        kept = significand >> dropped;
        const std::uint64_t rest = significand << (64 - dropped);
        half = (rest & kTopBit) != 0;
        sticky = (rest << 1) != 0;
    }
    if (half && (sticky || (kept & 1) != 0)) ++kept;
    if (exponentOfValue < -126) {
        // Subnormal (a carry into bit 23 gives the smallest normal float, which
        // the same encoding expresses).
        return figureOfBits(sign | static_cast<std::uint32_t>(kept));
    }
    int exponent = exponentOfValue;
    if (kept == (std::uint64_t{1} << 24)) {
        kept >>= 1;
        ++exponent;
        if (exponent > 127) return figureOfBits(sign | 0x7F800000u);
    }
    return figureOfBits(sign | static_cast<std::uint32_t>(exponent + 127) << 23 |
                        static_cast<std::uint32_t>(kept & 0x7FFFFFu));
}

float SoftExtended::figureOfSum(float a, float b) noexcept { return static_cast<float>(SoftExtended(a) + SoftExtended(b)); }

float SoftExtended::figureOfProduct(float a, float b) noexcept {
    return static_cast<float>(SoftExtended(a) * SoftExtended(b));
}

SoftExtended SoftExtended::truncated() const noexcept {
    if (isNaN()) return propagateNaN(fields_, fields_);
    if (!isFinite() || isZero()) return *this;
    const int exponent = fields_.biasedExponent - WideFields::kExponentBias;
    if (exponent >= 63) return *this;  // no fraction bits
    if (exponent < 0) return zero(fields_.negative);
    const std::uint64_t fractionMask = (std::uint64_t{1} << (63 - exponent)) - 1;
    SoftExtended result = *this;
    result.fields_.significand &= ~fractionMask;
    return result;
}

SoftExtended SoftExtended::floored() const noexcept {
    const SoftExtended whole = truncated();
    if (fields_.negative && !(whole == *this)) return whole - SoftExtended(1);
    return whole;
}

}  // namespace zins
