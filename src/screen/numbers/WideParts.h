// WideParts: a Wide value taken apart into sign, binary exponent and 64-bit
// significand, and put together again.
//
// The whole-number roundings and the decimal digits work on these parts with
// integer arithmetic, never through the floating-point unit's rounding mode:
// switching the x87 control word for every truncation costs more than the
// truncation itself. On top of the format's fields (NumberTypes.h), so that
// the native and the software Wide share it.
#pragma once

#include <bit>
#include <cstdint>

#include "screen/numbers/FigureBits.h"
#include "screen/numbers/NumberTypes.h"

namespace zins {

enum class WideKind { Zero, Finite, Infinite, NaN };

// A finite non-zero magnitude is significand x 2^(exponent - 63): the
// significand's top bit is set, except for subnormals, whose exponent is that
// of the smallest normal binade (-16382).
struct WideParts {
    WideKind kind = WideKind::Zero;
    bool negative = false;
    int exponent = 0;
    std::uint64_t significand = 0;
};

inline WideParts partsOf(Wide value) {
    // The format's fields: a 64-bit significand with an explicit leading bit,
    // 15 bits of exponent biased by 16383 and the sign.
    const SoftExtended::Parts fields = fieldsOf(value);
    const std::uint64_t significand = fields.significand;
    const int biased = fields.biasedExponent;
    WideParts parts;
    parts.negative = fields.negative;
    parts.significand = significand;
    if (biased == 0x7FFF) {
        parts.kind = (significand << 1) == 0 ? WideKind::Infinite : WideKind::NaN;
    } else if (significand == 0) {
        parts.kind = WideKind::Zero;
    } else {
        parts.kind = WideKind::Finite;
        parts.exponent = (biased == 0 ? 1 : biased) - 16383;
    }
    return parts;
}

// The parts of a stored figure, the same as partsOf(wide(value)) but read off
// the float's own bits: a float's way into Wide goes through memory, and
// reading a Wide's bits back at once stalls the processor.
inline WideParts partsOf(float value) {
    const auto bits = bitsOfFigure(value);
    WideParts parts;
    parts.negative = (bits >> 31) != 0;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint32_t fraction = bits & 0x7FFFFF;
    if (biased == 0xFF) {
        parts.kind = fraction == 0 ? WideKind::Infinite : WideKind::NaN;
        // A NaN keeps its payload and gets the quiet bit, as the conversion gives.
        parts.significand = (std::uint64_t{1} << 63) | (fraction == 0 ? 0 : std::uint64_t{1} << 62) |
                            (std::uint64_t{fraction} << 40);
    } else if (biased == 0) {
        if (fraction == 0) return parts;  // a signed zero
        // A subnormal float is a normal Wide: its leading bit moves to the top.
        const int shift = std::countl_zero(std::uint64_t{fraction});
        parts.kind = WideKind::Finite;
        parts.significand = std::uint64_t{fraction} << shift;
        parts.exponent = -126 - 23 + (63 - shift);
    } else {
        parts.kind = WideKind::Finite;
        parts.significand = (std::uint64_t{1} << 63) | (std::uint64_t{fraction} << 40);
        parts.exponent = biased - 127;
    }
    return parts;
}

// The finite value of parts whose significand has its top bit set (or a
// subnormal's, exponent -16382), or a signed zero for a zero significand.
inline Wide wideOf(bool negative, int exponent, std::uint64_t significand) {
    const bool normal = (significand >> 63) != 0;
    SoftExtended::Parts fields;
    fields.negative = negative;
    fields.biasedExponent = static_cast<std::uint16_t>(normal ? exponent + 16383 : 0);
    fields.significand = significand;
    return wideOfFields(fields);
}

}  // namespace zins
