// SoftExtended against its own definition on every platform, and bit for bit
// against the x87 unit where long double is the x87 format (x86-64): random
// operations on operands drawn from floats, their sums and products, values
// next to float midpoints and the edge classes (subnormals, quiet and
// signalling NaNs, values whose results round across the edge between
// subnormal and normal). ZINS_SOFT_EXTENDED_OPERATIONS
// sets the number of random operations (default 10^6).
#include "numbers/FigureBits.h"
#include "numbers/NumberTypes.h"
#include "numbers/SoftExtended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>

namespace zins {
namespace {


constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

bool sameBits(WideFields a, WideFields b) {
    return a.negative == b.negative && a.biasedExponent == b.biasedExponent && a.significand == b.significand;
}

std::string show(WideFields p) {
    char text[64];
    std::snprintf(text, sizeof text, "%c %04X %016llX", p.negative ? '-' : '+', p.biasedExponent,
                  static_cast<unsigned long long>(p.significand));
    return text;
}

SoftExtended soft(bool negative, int biasedExponent, std::uint64_t significand) {
    return SoftExtended::fromFields({negative, static_cast<std::uint16_t>(biasedExponent), significand});
}


// --- The format's own rules, on every platform --------------------------

TEST(SoftExtended, FloatsAndIntegersConvertExactly) {
    struct Case {
        SoftExtended value;
        WideFields parts;
    };
    const Case cases[] = {
        {SoftExtended(1.0f),               {false, 0x3FFF, kTop}},
        {SoftExtended(-0.0f),              {true,  0,      0}},
        {SoftExtended(0.1f),               {false, 0x3FFB, 0xCCCCCD0000000000}},
        {SoftExtended(FLT_MAX),            {false, 0x407E, 0xFFFFFF0000000000}},
        {SoftExtended(FLT_TRUE_MIN),       {false, 0x3F6A, kTop}},           // 2^-149
        {SoftExtended(figureOfBits(0x00400001)),{false, 0x3F80, 0x8000020000000000}},  // subnormal float
        {SoftExtended(0),                  {false, 0,      0}},
        {SoftExtended(-12),                {true,  0x4002, 0xC000000000000000}},
        {SoftExtended(INT64_MIN),          {true,  0x403E, kTop}},
        {SoftExtended(UINT64_MAX),         {false, 0x403E, ~std::uint64_t{0}}},
    };
    for (const Case& c : cases) EXPECT_PRED2(sameBits, c.value.fields(), c.parts) << show(c.value.fields());
}

TEST(SoftExtended, RoundsToNearestEvenAtSixtyFourBits) {
    const SoftExtended one(1), tiny = soft(false, 0x3FFF - 64, kTop);   // 2^-64: half an ulp of 1
    const SoftExtended justOverOne = soft(false, 0x3FFF, kTop | 1);
    EXPECT_PRED2(sameBits, (one + tiny).fields(), one.fields());                        // tie, stays even
    EXPECT_PRED2(sameBits, (justOverOne + tiny).fields(), soft(false, 0x3FFF, kTop | 2).fields());  // tie, up
    EXPECT_PRED2(sameBits, (one - tiny).fields(), soft(false, 0x3FFE, ~std::uint64_t{0}).fields());  // exact
    EXPECT_PRED2(sameBits, (SoftExtended(1) / SoftExtended(3)).fields(),
                 soft(false, 0x3FFD, 0xAAAAAAAAAAAAAAAB).fields());
    EXPECT_PRED2(sameBits, (SoftExtended(2) / SoftExtended(3)).fields(),
                 soft(false, 0x3FFE, 0xAAAAAAAAAAAAAAAB).fields());
}

TEST(SoftExtended, SubnormalsOverflowAndSpecialValues) {
    const SoftExtended smallest = SoftExtended::smallestSubnormal();
    const SoftExtended largest = SoftExtended::largest();
    const SoftExtended inf = SoftExtended::infinity();
    EXPECT_PRED2(sameBits, (smallest / SoftExtended(2)).fields(), soft(false, 0, 0).fields());  // tie to 0
    EXPECT_PRED2(sameBits, (smallest * SoftExtended(3) / SoftExtended(2)).fields(), soft(false, 0, 2).fields());
    EXPECT_PRED2(sameBits, (largest + largest).fields(), inf.fields());
    EXPECT_PRED2(sameBits, (-largest * SoftExtended(2)).fields(), (-inf).fields());
    EXPECT_TRUE((inf - inf).isNaN());
    EXPECT_TRUE((SoftExtended(0) * inf).isNaN());
    EXPECT_TRUE((SoftExtended(0) / SoftExtended(0)).isNaN());
    EXPECT_PRED2(sameBits, (SoftExtended(1) / SoftExtended(-0.0f)).fields(), (-inf).fields());
    EXPECT_PRED2(sameBits, (SoftExtended(1) - SoftExtended(1)).fields(), soft(false, 0, 0).fields());
    EXPECT_PRED2(sameBits, (SoftExtended(-0.0f) + SoftExtended(-0.0f)).fields(), soft(true, 0, 0).fields());
}

// A subnormal result that rounds up to 2^-16382 is the smallest normal value,
// exponent field 1, never the pseudo-denormal with field 0 and bit 63 set.
TEST(SoftExtended, SubnormalsRoundingUpBecomeNormal) {
    const SoftExtended smallestNormal = soft(false, 1, kTop);
    const SoftExtended belowOne = soft(false, 0x3FFE, ~std::uint64_t{0});  // 1 - 2^-64
    const SoftExtended largestSubnormal = soft(false, 0, kTop - 1);
    struct Case {
        const char* what;
        SoftExtended result;
        WideFields fields;
    };
    const Case cases[] = {
        // 2^-16382 x (1 - 2^-64): half a subnormal unit below 2^-16382, a tie up to the even 2^63 units
        {"2^-16382 x (1 - 2^-64)",      smallestNormal * belowOne,                             {false, 1, kTop}},
        {"largest subnormal + 1 unit",  largestSubnormal + SoftExtended::smallestSubnormal(),  {false, 1, kTop}},
        {"largest subnormal x 1.5 / 1.5", largestSubnormal * SoftExtended(1.5f) / SoftExtended(1.5f),
                                                                                               {false, 0, kTop - 1}},
        // 2^63 - 1 + 2^-63 units: just above a whole unit, far from the tie
        {"2^-16382 / (1 + 2^-63)",      smallestNormal / soft(false, 0x3FFF, kTop | 1),        {false, 0, kTop - 1}},
        {"-2^-16381 / 2",               -soft(false, 2, kTop) / SoftExtended(2),               {true, 1, kTop}},
        {"2^-16382 x (1 - 2^-63)",      smallestNormal * soft(false, 0x3FFE, ~std::uint64_t{1}), {false, 0, kTop - 1}},
    };
    for (const Case& c : cases) EXPECT_PRED2(sameBits, c.result.fields(), c.fields) << c.what << ": " << show(c.result.fields());
}

// The NaN an operation passes on: a quiet one before a signalling one, else the
// larger significand; quietened; an invalid operation's default NaN is negative.
TEST(SoftExtended, NaNOperandsFollowTheX87Rules) {
    const std::uint64_t quiet = kTop | WideFields::kQuietBit;
    const WideFields smallQuiet{false, 0x7FFF, quiet | 1}, largeQuiet{true, 0x7FFF, quiet | 0xFF};
    const WideFields smallSignalling{false, 0x7FFF, kTop | 1}, largeSignalling{true, 0x7FFF, kTop | 0xFF};
    struct Case {
        WideFields a, b, result;
    };
    const Case cases[] = {
        {smallQuiet,      largeSignalling, smallQuiet},
        {largeSignalling, smallQuiet,      smallQuiet},
        {smallSignalling, largeQuiet,      largeQuiet},
        {smallQuiet,      largeQuiet,      largeQuiet},
        {largeSignalling, smallSignalling, {true, 0x7FFF, quiet | 0xFF}},
        {smallSignalling, {false, 0x3FFF, kTop}, {false, 0x7FFF, quiet | 1}},
        {{true, 0, 5},    largeSignalling, {true, 0x7FFF, quiet | 0xFF}},
    };
    for (const Case& c : cases) {
        const SoftExtended a = SoftExtended::fromFields(c.a), b = SoftExtended::fromFields(c.b);
        for (const SoftExtended result : {a + b, a - b, a * b, a / b}) {
            EXPECT_PRED2(sameBits, result.fields(), c.result) << show(c.a) << " with " << show(c.b);
        }
    }
    const SoftExtended inf = SoftExtended::infinity();
    EXPECT_PRED2(sameBits, (inf - inf).fields(), (WideFields{true, 0x7FFF, quiet}));
}

// A stored figure's fields read off its bits are those of the figure as a
// Wide (on x86-64 the x87 unit's load): every subnormal float, and every
// exponent with a few fractions.
TEST(SoftExtended, FieldsOfAFigureAreThoseOfItsWide) {
    long long differences = 0;
    auto check = [&](std::uint32_t bits) {
        const float figure = figureOfBits(bits);
        const WideFields read = fieldsOf(figure), converted = fieldsOf(wide(figure));
        if (!sameBits(read, converted) && ++differences <= 5) {
            ADD_FAILURE() << "float " << std::hex << bits << ": " << show(read) << " against " << show(converted);
        }
    };
    for (std::uint32_t fraction = 0; fraction < 0x800000; ++fraction) {
        check(fraction);
        check(0x80000000u | fraction);
    }
    for (std::uint32_t exponent = 1; exponent <= 0xFF; ++exponent) {
        for (const std::uint32_t fraction : {0u, 1u, 0x400000u, 0x7FFFFFu, 0x123456u}) check(exponent << 23 | fraction);
    }
    EXPECT_EQ(differences, 0);
}

// The long multiplication and divisions of the arithmetic against the 128-bit
// integers of the compiler: the four 32-bit products (the WebAssembly path),
// Knuth's algorithm on 32-bit digits (every machine without a 128-by-64-bit
// division), and the short division for divisors with a zero low half, all
// run here too.
TEST(SoftExtended, LongArithmeticAgreesWithTheCompilers) {
    __extension__ typedef unsigned __int128 U128;
    std::mt19937_64 random(20261226);
    long long failures = 0;
    for (int i = 0; i < 200000 && failures < 5; ++i) {
        std::uint64_t divisor = random() | (i % 3 == 0 ? 0 : kTop);
        if (i % 4 == 1) divisor &= ~std::uint64_t{0xFFFFFFFF};
        if (i % 8 == 5) divisor = (random() % 0xFFFFFFFF + 1) << 32;
        if (divisor == 0) continue;
        const std::uint64_t high = random() % divisor, low = i % 5 == 0 ? 0 : random();
        const U128 dividend = static_cast<U128>(high) << 64 | low;
        const auto quotient = static_cast<std::uint64_t>(dividend / divisor);
        const auto remainder = static_cast<std::uint64_t>(dividend % divisor);
        std::uint64_t r1 = 0, r2 = 0, r3 = 0;
        const std::uint64_t q1 = soft_extended_detail::divideWidePortable(high, low, divisor, r1);
        const std::uint64_t q2 = soft_extended_detail::divideWide(high, low, divisor, r2);
        std::uint64_t q3 = quotient;
        r3 = remainder;
        if ((divisor & 0xFFFFFFFF) == 0) q3 = soft_extended_detail::divideWideByHalfWord(high, low, divisor, r3);
        std::uint64_t q4 = quotient, r4 = remainder;
        if ((divisor & kTop) != 0) {
            q4 = soft_extended_detail::divideWideByReciprocal(high, low, divisor, soft_extended_detail::reciprocalOf(divisor), r4);
        }
        if (q1 != quotient || r1 != remainder || q2 != quotient || r2 != remainder || q3 != quotient || r3 != remainder ||
            q4 != quotient || r4 != remainder) {
            ++failures;
            ADD_FAILURE() << std::hex << high << ":" << low << " / " << divisor;
        }
        const std::uint64_t factor = i % 7 == 0 ? ~std::uint64_t{0} : i % 7 == 3 ? random() << 32 : random();
        const U128 product = static_cast<U128>(divisor) * factor;
        std::uint64_t productHigh = 0, productLow = 0;
        soft_extended_detail::multiplyWidePortable(divisor, factor, productHigh, productLow);
        if (productHigh != static_cast<std::uint64_t>(product >> 64) || productLow != static_cast<std::uint64_t>(product)) {
            ++failures;
            ADD_FAILURE() << std::hex << divisor << " x " << factor;
        }
    }
    // The short division at the ends of its range: the smallest and largest
    // divisors (and those of 12 and 100), the largest dividends, where its
    // quotient digits need their corrections.
    for (const std::uint64_t d : {0x80000000u, 0x80000001u, 0xC0000000u, 0xC8000000u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        const std::uint64_t divisor = d << 32;
        for (const std::uint64_t high : {std::uint64_t{0}, std::uint64_t{1}, divisor / 2, divisor - 1, divisor - (d + 1)}) {
            for (const std::uint64_t low : {std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0} << 32, std::uint64_t{0xFFFFFFFF}}) {
                const U128 dividend = static_cast<U128>(high) << 64 | low;
                std::uint64_t remainder = 0;
                const std::uint64_t quotient = soft_extended_detail::divideWideByHalfWord(high, low, divisor, remainder);
                EXPECT_EQ(quotient, static_cast<std::uint64_t>(dividend / divisor)) << std::hex << high << ":" << low << " / " << divisor;
                EXPECT_EQ(remainder, static_cast<std::uint64_t>(dividend % divisor)) << std::hex << high << ":" << low << " / " << divisor;
            }
        }
    }
    // The division through a reciprocal at the ends of its range: the
    // smallest and largest divisors, those whose reciprocal is 0 or largest,
    // and the largest dividends, where both corrections come in.
    for (const std::uint64_t divisor : {kTop, kTop + 1, kTop | 0xFFFFFFFF, 0xC000000000000000u, 0xC800000000000000u,
                                        ~std::uint64_t{0} - 1, ~std::uint64_t{0}}) {
        const std::uint64_t reciprocal = soft_extended_detail::reciprocalOf(divisor);
        for (const std::uint64_t high : {std::uint64_t{0}, std::uint64_t{1}, divisor / 2, divisor - 2, divisor - 1}) {
            for (const std::uint64_t low : {std::uint64_t{0}, std::uint64_t{1}, ~std::uint64_t{0}, divisor - 1, divisor, 0 - divisor}) {
                const U128 dividend = static_cast<U128>(high) << 64 | low;
                std::uint64_t remainder = 0;
                const std::uint64_t quotient =
                    soft_extended_detail::divideWideByReciprocal(high, low, divisor, reciprocal, remainder);
                EXPECT_EQ(quotient, static_cast<std::uint64_t>(dividend / divisor)) << std::hex << high << ":" << low << " / " << divisor;
                EXPECT_EQ(remainder, static_cast<std::uint64_t>(dividend % divisor)) << std::hex << high << ":" << low << " / " << divisor;
            }
        }
    }
}

TEST(SoftExtended, ComparisonsTreatNaNAsUnordered) {
    const SoftExtended nan = SoftExtended::quietNaN(), one(1), zero(0), minusZero(-0.0f);
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan < one || nan > one || nan <= one || nan >= one);
    EXPECT_TRUE(zero == minusZero && zero <= minusZero && !(minusZero < zero));
    EXPECT_TRUE(SoftExtended(-2) < SoftExtended(-1) && SoftExtended(-1) < SoftExtended::smallestSubnormal());
}

TEST(SoftExtended, ConvertsToFloatRoundedOnce) {
    struct Case {
        SoftExtended value;
        std::uint32_t floatBits;
    };
    const Case cases[] = {
        {soft(false, 0x3FFF, kTop | (std::uint64_t{1} << 39)),       0x3F800000},  // 1 + half ulp: even
        {soft(false, 0x3FFF, kTop | (std::uint64_t{3} << 39)),       0x3F800002},  // 1 + 3 half ulps: up
        {soft(false, 0x3FFF, kTop | (std::uint64_t{1} << 39) | 1),   0x3F800001},  // just above the tie
        {soft(false, 0x407E, 0xFFFFFF8000000000),                    0x7F800000},  // FLT_MAX + half ulp: inf
        {soft(false, 0x407E, 0xFFFFFF7FFFFFFFFF),                    0x7F7FFFFF},
        {soft(false, 0x3F69, kTop),                                  0x00000000},  // 2^-150: tie to 0
        {soft(false, 0x3F69, kTop | 1),                              0x00000001},
        {soft(true,  0x3F80, 0xFFFFFFFFFFFFFFFF),                    0x80800000},  // up into the normals
        {SoftExtended::smallestSubnormal(),                          0x00000000},
        {SoftExtended::infinity(true),                               0xFF800000},
    };
    for (const Case& c : cases) EXPECT_EQ(bitsOfFigure(static_cast<float>(c.value)), c.floatBits) << show(c.value.fields());
    EXPECT_TRUE(std::isnan(static_cast<float>(SoftExtended::quietNaN())));
}

TEST(SoftExtended, TruncAndFloor) {
    struct Case {
        float value, truncated, floored;
    };
    const Case cases[] = {
        {2.7f, 2, 2}, {-2.7f, -2, -3}, {-0.5f, -0.0f, -1}, {0.5f, 0, 0}, {-3, -3, -3}, {16777216, 16777216, 16777216},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bitsOfFigure(static_cast<float>(SoftExtended(c.value).truncated())), bitsOfFigure(c.truncated)) << c.value;
        EXPECT_EQ(bitsOfFigure(static_cast<float>(SoftExtended(c.value).floored())), bitsOfFigure(c.floored)) << c.value;
    }
    const SoftExtended big = soft(false, 0x3FFF + 63, kTop | 1), fraction = soft(true, 0x3FFF + 62, kTop | 1);
    EXPECT_PRED2(sameBits, big.truncated().fields(), big.fields());
    EXPECT_PRED2(sameBits, fraction.floored().fields(), soft(true, 0x3FFF + 62, kTop | 2).fields());
}

// sumOfFigures and productOfFigures are the Wide sum and product rounded to
// float, on either Wide: the edges of the float range against each other,
// then random pairs whose exponents lie 0 to 70 apart, where the 64-bit
// rounding of a sum comes before the float's, and near-cancelling pairs.
TEST(FigureArithmetic, SumsAndProductsAreTheWideOnesRoundedToFloat) {
    const auto expectSame = [](float a, float b) {
        const float wideSum = static_cast<float>(wide(a) + wide(b));
        const float softSum = static_cast<float>(SoftExtended(a) + SoftExtended(b));
        const float wideProduct = static_cast<float>(wide(a) * wide(b));
        const float softProduct = static_cast<float>(SoftExtended(a) * SoftExtended(b));
        const float sum = sumOfFigures(a, b), product = productOfFigures(a, b);
        for (const float theirs : {wideSum, softSum}) {
            if (!(std::isnan(sum) && std::isnan(theirs))) {
                EXPECT_EQ(bitsOfFigure(sum), bitsOfFigure(theirs)) << std::hexfloat << a << " + " << b;
            }
        }
        for (const float theirs : {wideProduct, softProduct}) {
            if (!(std::isnan(product) && std::isnan(theirs))) {
                EXPECT_EQ(bitsOfFigure(product), bitsOfFigure(theirs)) << std::hexfloat << a << " x " << b;
            }
        }
        return !::testing::Test::HasFailure();
    };
    const float edges[] = {0.0f, 1.4e-45f, 1.1754942e-38f, FLT_MIN, 0.1f, 1.0f, std::nextafter(1.0f, 2.0f),
                           std::nextafter(1.0f, 0.0f), 12.0f, 13.0f, 8388608.0f, 16777216.0f, 33554432.0f,
                           1e30f, FLT_MAX, std::numeric_limits<float>::infinity()};
    for (const float a : edges) {
        for (const float b : edges) {
            for (const float sign : {1.0f, -1.0f}) {
                expectSame(a, sign * b);
                expectSame(-a, sign * b);
            }
        }
    }
    std::mt19937_64 random(20261226);
    for (int i = 0; i < 300000; ++i) {
        const float a = figureOfBits(static_cast<std::uint32_t>(random()));
        const int apart = static_cast<int>(random() % 71);
        const int exponent = std::isfinite(a) && a != 0 ? std::ilogb(a) : 0;
        float b = std::ldexp(1.0f + static_cast<float>(random() % 0x800000) * 0x1p-23f, exponent - apart);
        if (i % 4 == 0) b = -std::nextafter(a, 0.0f);  // nearly -a
        if ((random() & 1) != 0) b = -b;
        if (!expectSame(a, b)) break;
    }
}

// --- Bit for bit against the x87 unit -------------------------------------

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && (defined(__x86_64__) || defined(__i386__))

WideFields partsOfNative(long double value) {
    WideFields p;
    std::uint16_t top = 0;
    std::memcpy(&p.significand, &value, 8);
    std::memcpy(&top, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
    p.negative = (top & 0x8000) != 0;
    p.biasedExponent = static_cast<std::uint16_t>(top & 0x7FFF);
    return p;
}

long double nativeOf(WideFields p) {
    long double value = 0;
    const auto top = static_cast<std::uint16_t>((p.negative ? 0x8000 : 0) | p.biasedExponent);
    std::memcpy(&value, &p.significand, 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &top, 2);
    return value;
}

long long operationCount() {
    const char* text = std::getenv("ZINS_SOFT_EXTENDED_OPERATIONS");
    return text != nullptr ? std::atoll(text) : 1000000;
}

// Operands as the program meets them, and the edges of the format.
class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : random_(seed) {}

    WideFields next() {
        switch (random_() % 12) {
        case 0: return SoftExtended(randomFloat()).fields();
        case 1: return SoftExtended(figure()).fields();
        case 2: return partsOfNative(static_cast<long double>(figure()) + static_cast<long double>(figure()));
        case 3: return partsOfNative(static_cast<long double>(figure()) * static_cast<long double>(figure()));
        case 4: return nearFloatMidpoint();
        case 5: return edge();
        case 6: return anyFinite();
        case 7: return SoftExtended(static_cast<std::int64_t>(random_() % 2000) - 1000).fields();
        case 8: return nearSmallestNormal();
        case 9: return anyNaN();
        default: {
            // A value near another operand's scale, so that sums cancel.
            WideFields p = nearFloatMidpoint();
            p.significand ^= random_() & 0xFF;
            p.negative = (random_() & 1) != 0;
            return p;
        }
        }
    }

private:
    float randomFloat() { return figureOfBits(static_cast<std::uint32_t>(random_())); }

    // A figure as typed: a few digits, a few decimals, either sign.
    float figure() {
        const float digits = static_cast<float>(random_() % 10000000);
        static constexpr float scales[] = {1, 10, 100, 1000, 0.1f, 0.01f, 12, 100000};
        const float value = digits * scales[random_() % 8];
        return (random_() & 1) != 0 ? -value : value;
    }

    // Within a few units of the last place of a 64-bit value halfway between two floats.
    WideFields nearFloatMidpoint() {
        WideFields p = SoftExtended(randomFloat()).fields();
        if (p.biasedExponent == 0x7FFF || p.biasedExponent == 0) return p;
        const std::uint64_t half = std::uint64_t{1} << 39;
        const std::int64_t offset = static_cast<std::int64_t>(random_() % 9) - 4;
        p.significand = (p.significand | half) + static_cast<std::uint64_t>(offset);
        p.significand |= kTop;
        return p;
    }

    WideFields edge() {
        const bool negative = (random_() & 1) != 0;
        const std::uint64_t low = random_() % 4;
        switch (random_() % 8) {
        case 0: return {negative, 0, 0};
        case 1: return {negative, 0, (random_() >> 1) >> (random_() % 63)};  // subnormal
        case 2: return {negative, 0, low + 1};
        case 3: return {negative, 0x7FFE, ~low};                             // the largest
        case 4: return {negative, 1, kTop | low};                            // the smallest normal
        case 5: return {negative, 0x7FFF, kTop};                             // infinity
        case 6: return {negative, 0x7FFF, kTop | (std::uint64_t{1} << 62) | (low << 40)};  // NaN, as from a float
        default: return {negative, static_cast<std::uint16_t>(0x3FFF + static_cast<int>(random_() % 130) - 65),
                         kTop | random_()};
        }
    }

    // Values whose sums, products and quotients round across the edge between
    // subnormal and normal: next to 2^-16382 on either side, and factors next
    // to 1, 1/2 and 2.
    WideFields nearSmallestNormal() {
        const bool negative = (random_() & 1) != 0;
        const std::uint64_t few = random_() % 6;
        switch (random_() % 5) {
        case 0: return {negative, 0, kTop - 1 - few};                        // the largest subnormals
        case 1: return {negative, 1, kTop | few};                            // the smallest normals
        case 2: return {negative, static_cast<std::uint16_t>(1 + random_() % 3), kTop | (random_() >> (random_() % 64))};
        case 3: return {negative, static_cast<std::uint16_t>(0x3FFE + random_() % 3), ~few};  // just below 1/2, 1, 2
        default: return {negative, static_cast<std::uint16_t>(0x3FFE + random_() % 3), kTop | few};
        }
    }

    // Quiet and signalling NaNs with any payload (a signalling one keeps some bit below the quiet bit).
    WideFields anyNaN() {
        const bool negative = (random_() & 1) != 0;
        const std::uint64_t payload = (random_() >> (random_() % 62)) & (WideFields::kQuietBit - 1);
        if ((random_() & 1) != 0) return {negative, 0x7FFF, kTop | WideFields::kQuietBit | payload};
        return {negative, 0x7FFF, kTop | (payload != 0 ? payload : 1)};
    }

    WideFields anyFinite() {
        return {(random_() & 1) != 0, static_cast<std::uint16_t>(1 + random_() % 0x7FFE), kTop | random_()};
    }

    std::mt19937_64 random_;
};

TEST(SoftExtendedAgainstX87, RandomOperationsGiveTheSameBits) {
    OperandSource source(20260613);
    const long long count = operationCount();
    long long failures = 0;
    for (long long i = 0; i < count && failures < 10; ++i) {
        const WideFields a = source.next(), b = source.next();
        const SoftExtended x = SoftExtended::fromFields(a), y = SoftExtended::fromFields(b);
        const long double nx = nativeOf(a), ny = nativeOf(b);
        const int op = static_cast<int>(i % 8);
        WideFields mine{}, theirs{};
        bool mineFlag = false, theirsFlag = false;
        switch (op) {
        case 0: mine = (x + y).fields(); theirs = partsOfNative(nx + ny); break;
        case 1: mine = (x - y).fields(); theirs = partsOfNative(nx - ny); break;
        case 2: mine = (x * y).fields(); theirs = partsOfNative(nx * ny); break;
        case 3: mine = (x / y).fields(); theirs = partsOfNative(nx / ny); break;
        case 4: mineFlag = x < y; theirsFlag = nx < ny; break;
        case 5: mineFlag = x == y; theirsFlag = nx == ny; break;
        case 6: {
            const float mineFloat = static_cast<float>(x);
            const float theirsFloat = static_cast<float>(nx);
            mineFlag = bitsOfFigure(mineFloat) == bitsOfFigure(theirsFloat) ||
                       (std::isnan(mineFloat) && std::isnan(theirsFloat) &&
                        (bitsOfFigure(mineFloat) | 0x400000u) == (bitsOfFigure(theirsFloat) | 0x400000u));
            theirsFlag = true;
            break;
        }
        default:
            mine = (i % 16 == 7 ? x.truncated() : x.floored()).fields();
            theirs = partsOfNative(i % 16 == 7 ? std::trunc(nx) : std::floor(nx));
            break;
        }
        const bool same = op >= 4 && op <= 6 ? mineFlag == theirsFlag : sameBits(mine, theirs);
        if (!same) {
            ++failures;
            ADD_FAILURE() << "operation " << op << " on " << show(a) << " and " << show(b) << ": " << show(mine)
                          << " against the x87's " << show(theirs);
        }
    }
    RecordProperty("operations", std::to_string(count));
}

// A constant divisor goes through its reciprocal where the machine has no
// quick division (WebAssembly, and the portable steps run here): each
// quotient by a constant written out at its call, so that the compiler sees
// the constant as the month's formulas show it.
TEST(SoftExtendedAgainstX87, QuotientsByConstantsGiveTheSameBits) {
    struct Divisor {
        const char* name;
        SoftExtended (*soft)(SoftExtended);
        long double (*native)(long double);
    };
    const Divisor divisors[] = {
        {"100", [](SoftExtended x) { return x / 100; }, [](long double x) { return x / 100; }},
        {"12", [](SoftExtended x) { return x / 12; }, [](long double x) { return x / 12; }},
        {"3", [](SoftExtended x) { return x / 3; }, [](long double x) { return x / 3; }},
        {"2", [](SoftExtended x) { return x / 2; }, [](long double x) { return x / 2; }},
        {"0.1f", [](SoftExtended x) { return x / SoftExtended(0.1f); }, [](long double x) { return x / static_cast<long double>(0.1f); }},
        {"1 - 2^-64", [](SoftExtended x) { return x / soft(false, 0x3FFE, ~std::uint64_t{0}); },
         [](long double x) { return x / nativeOf({false, 0x3FFE, ~std::uint64_t{0}}); }},
    };
    OperandSource source(20270103);
    const long long count = operationCount() / 4;
    long long failures = 0;
    for (long long i = 0; i < count && failures < 10; ++i) {
        const WideFields a = source.next();
        const Divisor& divisor = divisors[static_cast<std::size_t>(i) % std::size(divisors)];
        const WideFields mine = divisor.soft(SoftExtended::fromFields(a)).fields();
        const WideFields theirs = partsOfNative(divisor.native(nativeOf(a)));
        if (!sameBits(mine, theirs)) {
            ++failures;
            ADD_FAILURE() << show(a) << " / " << divisor.name << ": " << show(mine) << " against the x87's " << show(theirs);
        }
    }
}

#endif

}  // namespace
}  // namespace zins
