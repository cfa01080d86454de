// SoftExtended against its own definition on every platform, and bit for bit
// against the x87 unit where long double is the x87 format (x86-64): random
// operations on operands drawn from floats, their sums and products, values
// next to float midpoints and the edge classes. ZINS_SOFT_EXTENDED_OPERATIONS
// sets the number of random operations (default 10^6).
#include "screen/numbers/FigureBits.h"
#include "screen/numbers/SoftExtended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace zins {
namespace {

using Parts = SoftExtended::Parts;

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

bool sameBits(Parts a, Parts b) {
    return a.negative == b.negative && a.biasedExponent == b.biasedExponent && a.significand == b.significand;
}

std::string show(Parts p) {
    char text[64];
    std::snprintf(text, sizeof text, "%c %04X %016llX", p.negative ? '-' : '+', p.biasedExponent,
                  static_cast<unsigned long long>(p.significand));
    return text;
}

SoftExtended soft(bool negative, int biasedExponent, std::uint64_t significand) {
    return SoftExtended::fromParts({negative, static_cast<std::uint16_t>(biasedExponent), significand});
}


// --- The format's own rules, on every platform --------------------------

TEST(SoftExtended, FloatsAndIntegersConvertExactly) {
    struct Case {
        SoftExtended value;
        Parts parts;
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
    for (const Case& c : cases) EXPECT_PRED2(sameBits, c.value.parts(), c.parts) << show(c.value.parts());
}

TEST(SoftExtended, RoundsToNearestEvenAtSixtyFourBits) {
    const SoftExtended one(1), tiny = soft(false, 0x3FFF - 64, kTop);   // 2^-64: half an ulp of 1
    const SoftExtended justOverOne = soft(false, 0x3FFF, kTop | 1);
    EXPECT_PRED2(sameBits, (one + tiny).parts(), one.parts());                        // tie, stays even
    EXPECT_PRED2(sameBits, (justOverOne + tiny).parts(), soft(false, 0x3FFF, kTop | 2).parts());  // tie, up
    EXPECT_PRED2(sameBits, (one - tiny).parts(), soft(false, 0x3FFE, ~std::uint64_t{0}).parts());  // exact
    EXPECT_PRED2(sameBits, (SoftExtended(1) / SoftExtended(3)).parts(),
                 soft(false, 0x3FFD, 0xAAAAAAAAAAAAAAAB).parts());
    EXPECT_PRED2(sameBits, (SoftExtended(2) / SoftExtended(3)).parts(),
                 soft(false, 0x3FFE, 0xAAAAAAAAAAAAAAAB).parts());
}

TEST(SoftExtended, SubnormalsOverflowAndSpecialValues) {
    const SoftExtended smallest = SoftExtended::smallestSubnormal();
    const SoftExtended largest = SoftExtended::largest();
    const SoftExtended inf = SoftExtended::infinity();
    EXPECT_PRED2(sameBits, (smallest / SoftExtended(2)).parts(), soft(false, 0, 0).parts());  // tie to 0
    EXPECT_PRED2(sameBits, (smallest * SoftExtended(3) / SoftExtended(2)).parts(), soft(false, 0, 2).parts());
    EXPECT_PRED2(sameBits, (largest + largest).parts(), inf.parts());
    EXPECT_PRED2(sameBits, (-largest * SoftExtended(2)).parts(), (-inf).parts());
    EXPECT_TRUE((inf - inf).isNaN());
    EXPECT_TRUE((SoftExtended(0) * inf).isNaN());
    EXPECT_TRUE((SoftExtended(0) / SoftExtended(0)).isNaN());
    EXPECT_PRED2(sameBits, (SoftExtended(1) / SoftExtended(-0.0f)).parts(), (-inf).parts());
    EXPECT_PRED2(sameBits, (SoftExtended(1) - SoftExtended(1)).parts(), soft(false, 0, 0).parts());
    EXPECT_PRED2(sameBits, (SoftExtended(-0.0f) + SoftExtended(-0.0f)).parts(), soft(true, 0, 0).parts());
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
    for (const Case& c : cases) EXPECT_EQ(bitsOfFigure(static_cast<float>(c.value)), c.floatBits) << show(c.value.parts());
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
    EXPECT_PRED2(sameBits, big.truncated().parts(), big.parts());
    EXPECT_PRED2(sameBits, fraction.floored().parts(), soft(true, 0x3FFF + 62, kTop | 2).parts());
}

// --- Bit for bit against the x87 unit -------------------------------------

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && (defined(__x86_64__) || defined(__i386__))

Parts partsOfNative(long double value) {
    Parts p;
    std::uint16_t top = 0;
    std::memcpy(&p.significand, &value, 8);
    std::memcpy(&top, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
    p.negative = (top & 0x8000) != 0;
    p.biasedExponent = static_cast<std::uint16_t>(top & 0x7FFF);
    return p;
}

long double nativeOf(Parts p) {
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

    Parts next() {
        switch (random_() % 10) {
        case 0: return SoftExtended(randomFloat()).parts();
        case 1: return SoftExtended(figure()).parts();
        case 2: return partsOfNative(static_cast<long double>(figure()) + static_cast<long double>(figure()));
        case 3: return partsOfNative(static_cast<long double>(figure()) * static_cast<long double>(figure()));
        case 4: return nearFloatMidpoint();
        case 5: return edge();
        case 6: return anyFinite();
        case 7: return SoftExtended(static_cast<std::int64_t>(random_() % 2000) - 1000).parts();
        default: {
            // A value near another operand's scale, so that sums cancel.
            Parts p = nearFloatMidpoint();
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
    Parts nearFloatMidpoint() {
        Parts p = SoftExtended(randomFloat()).parts();
        if (p.biasedExponent == 0x7FFF || p.biasedExponent == 0) return p;
        const std::uint64_t half = std::uint64_t{1} << 39;
        const std::int64_t offset = static_cast<std::int64_t>(random_() % 9) - 4;
        p.significand = (p.significand | half) + static_cast<std::uint64_t>(offset);
        p.significand |= kTop;
        return p;
    }

    Parts edge() {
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

    Parts anyFinite() {
        return {(random_() & 1) != 0, static_cast<std::uint16_t>(1 + random_() % 0x7FFE), kTop | random_()};
    }

    std::mt19937_64 random_;
};

TEST(SoftExtendedAgainstX87, RandomOperationsGiveTheSameBits) {
    OperandSource source(20260613);
    const long long count = operationCount();
    long long failures = 0;
    for (long long i = 0; i < count && failures < 10; ++i) {
        const Parts a = source.next(), b = source.next();
        const SoftExtended x = SoftExtended::fromParts(a), y = SoftExtended::fromParts(b);
        const long double nx = nativeOf(a), ny = nativeOf(b);
        const int op = static_cast<int>(i % 8);
        Parts mine{}, theirs{};
        bool mineFlag = false, theirsFlag = false;
        switch (op) {
        case 0: mine = (x + y).parts(); theirs = partsOfNative(nx + ny); break;
        case 1: mine = (x - y).parts(); theirs = partsOfNative(nx - ny); break;
        case 2: mine = (x * y).parts(); theirs = partsOfNative(nx * ny); break;
        case 3: mine = (x / y).parts(); theirs = partsOfNative(nx / ny); break;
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
            mine = (i % 16 == 7 ? x.truncated() : x.floored()).parts();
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

#endif

}  // namespace
}  // namespace zins
