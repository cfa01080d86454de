// Fuzz target: SoftExtended against the x87 unit (x86-64), bit for bit.
//
// An operation byte, then two operands as 80 bits each (64-bit significand,
// sign and 15-bit exponent) in their canonical form; the conversions take a
// float or a 64-bit integer from the operand's bits. Every result must have
// the x87 unit's bits: +, -, x, /, <, ==, rounding to float, truncation,
// floor, and the way in from a float and from an integer.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "FuzzInput.h"
#include "numbers/SoftExtended.h"

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && defined(__x86_64__)

namespace {

using zins::SoftExtended;
using zins::WideFields;
using zins::fuzz::require;

WideFields fieldsOfNative(long double value) {
    WideFields fields;
    std::uint16_t top = 0;
    std::memcpy(&fields.significand, &value, 8);
    std::memcpy(&top, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
    fields.negative = (top & 0x8000) != 0;
    fields.biasedExponent = static_cast<std::uint16_t>(top & 0x7FFF);
    return fields;
}

bool sameBits(WideFields a, WideFields b) {
    return a.negative == b.negative && a.biasedExponent == b.biasedExponent && a.significand == b.significand;
}

void requireSame(SoftExtended mine, long double theirs, const char* what) {
    require(sameBits(mine.fields(), fieldsOfNative(theirs)), what);
}

// The x87 unit quietens a signalling float NaN on loading it and keeps its
// payload; so does SoftExtended. The float comparison leaves the quiet bit out.
bool sameFloat(float a, float b) {
    std::uint32_t x = 0, y = 0;
    std::memcpy(&x, &a, 4);
    std::memcpy(&y, &b, 4);
    return x == y || (std::isnan(a) && std::isnan(b) && (x | 0x400000u) == (y | 0x400000u));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zins::fuzz::FuzzBytes in(data, size);
    const std::uint8_t operation = in.byte();
    const auto significandA = in.bits<std::uint64_t>();
    const auto topA = in.bits<std::uint16_t>();
    const auto significandB = in.bits<std::uint64_t>();
    const auto topB = in.bits<std::uint16_t>();
    const long double na = zins::fuzz::canonicalExtended(significandA, topA);
    const long double nb = zins::fuzz::canonicalExtended(significandB, topB);
    const SoftExtended a = SoftExtended::fromFields(fieldsOfNative(na));
    const SoftExtended b = SoftExtended::fromFields(fieldsOfNative(nb));

    switch (operation % 11) {
    case 0: requireSame(a + b, na + nb, "a + b differs from the x87 unit's"); break;
    case 1: requireSame(a - b, na - nb, "a - b differs from the x87 unit's"); break;
    case 2: requireSame(a * b, na * nb, "a x b differs from the x87 unit's"); break;
    case 3: requireSame(a / b, na / nb, "a / b differs from the x87 unit's"); break;
    case 4: require((a < b) == (na < nb) && (a <= b) == (na <= nb), "a < b differs from the x87 unit's"); break;
    case 5: require((a == b) == (na == nb) && (a != b) == (na != nb), "a == b differs from the x87 unit's"); break;
    case 6: require(sameFloat(static_cast<float>(a), static_cast<float>(na)), "float(a) differs from the x87 unit's"); break;
    case 7: requireSame(a.truncated(), std::trunc(na), "truncated(a) differs from the x87 unit's"); break;
    case 8: requireSame(a.floored(), std::floor(na), "floored(a) differs from the x87 unit's"); break;
    case 9: {
        float figure = 0;
        const auto bits = static_cast<std::uint32_t>(significandA);
        std::memcpy(&figure, &bits, 4);
        requireSame(SoftExtended(figure), static_cast<long double>(figure), "a float's way in differs");
        break;
    }
    default: {
        const auto whole = static_cast<std::int64_t>(significandA);
        requireSame(SoftExtended(whole), static_cast<long double>(whole), "an integer's way in differs");
        break;
    }
    }
    return 0;
}

#else

// Without the x87 unit there is nothing to compare with.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }

#endif
