// Tests of the plain and masked number formats, their decimal expansion and
// the whole-number roundings. Values are written as the program holds them:
// single-precision figures as float literals widened to Wide, sums as Wide
// intermediates.
#include <gtest/gtest.h>
#if defined(ZINS_BIG_NUMBER_REFERENCES)
#include <gmpxx.h>
#endif

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numbers/DecimalDigits.h"
#include "numbers/FigureBits.h"
#include "numbers/NumberFormat.h"
#include "program/ProgramEnd.h"
#include "support/WideValues.h"

namespace zins {
namespace {

using testing::exactly;
using testing::hexOf;
using testing::WideValue;

constexpr float kInfF = std::numeric_limits<float>::infinity();

const Wide kInf = wideInfinity();
const Wide kNaN = wideNaN();

Wide f(float value) { return wide(value); }

// The floats from `below` floats under centre on, `count` of them.
void addFloatsAround(std::vector<float>& values, float centre, int below, int count) {
    float near = centre;
    for (int step = 0; step < below; ++step) near = std::nextafter(near, 0.0f);
    for (int step = 0; step < count; ++step, near = std::nextafter(near, kInfF)) values.push_back(near);
}

std::string digitsText(const DecimalDigits& expansion) {
    return std::string(expansion.digits.begin(), expansion.digits.end());
}

// ---------------------------------------------------------------------------
// Decimal expansion

struct ExpansionCase {
    WideValue value;
    const char* digits;
    int exponent;
};

TEST(DecimalDigits, RoundsTheExactBinaryValueTo18DigitsTiesToEven) {
    const ExpansionCase cases[] = {
        // Integers of 19 digits are exact in a 64-bit significand, so the 19th
        // digit is a true tie when it is 5: the 18th digit goes to even.
        {1000000000000000005.0L, "100000000000000000", 19},  // tie, 0 is even: down
        {1000000000000000015.0L, "100000000000000002", 19},  // tie, 1 is odd: up
        {1000000000000000025.0L, "100000000000000002", 19},  // tie, down to even
        {1000000000000000006.0L, "100000000000000001", 19},  // above the tie: up
        {1000000000000000004.0L, "100000000000000000", 19},
        {9999999999999999995.0L, "100000000000000000", 20},  // tie, 9 odd: carry to 10^19
        {f(0.1f),                "100000001490116119", 0},   // .100000001490116119384765625
        {f(2.675f),              "267499995231628418", 1},
        {f(1234.5678f),          "123456774902343750", 4},
        {f(0.00001234f),         "123399995572981425", -4},
        {f(-5.0f),               "500000000000000000", 1},   // the sign is not looked at
        {f(FLT_MAX),             "340282346638528860", 39},
        {f(FLT_TRUE_MIN),        "140129846432481707", -44},
        {wideLargest(),          "118973149535723177", 4933},
        {wideSmallestSubnormal(), "364519953188247460", -4950},
        {0.0L,                   "000000000000000000", 1},   // zero: one integer digit "0"
        {-0.0L,                  "000000000000000000", 1},
    };
    for (const ExpansionCase& c : cases) {
        const DecimalDigits expansion = decimalDigitsOf(c.value);
        EXPECT_EQ(digitsText(expansion), c.digits) << hexOf(c.value);
        EXPECT_EQ(expansion.exponent, c.exponent) << hexOf(c.value);
    }
}

TEST(DecimalDigits, RefusesValuesThatAreNotFinite) {
    EXPECT_THROW(decimalDigitsOf(kInf), ProgramEnd);
    EXPECT_THROW(decimalDigitsOf(kNaN), ProgramEnd);
}

// ---------------------------------------------------------------------------
// Plain number format

struct PlainCase {
    WideValue value;
    const char* text;
};

void expectPlain(const std::vector<PlainCase>& cases, int significantDigits) {
    for (const PlainCase& c : cases) {
        EXPECT_EQ(formatPlain(c.value, significantDigits), c.text)
            << "value " << hexOf(c.value) << ", N = " << significantDigits;
    }
}

TEST(PlainFormat, ProgramExamplesWithSevenDigits) {
    expectPlain({
        {f(5.0f),         " 5 "},
        {f(-1.0f),        "-1 "},
        {f(0.5f),         " .5 "},           // no zero before the point
        {f(-0.05f),       "-.05 "},
        {f(123.45f),      " 123.45 "},       // stored as 123.44999694...
        {f(1234.5678f),   " 1234.568 "},
        {f(1234567.0f),   " 1234567 "},
        {f(12345678.0f),  " 1.234568E+7 "},  // exponent without leading zeros
        {f(10000000.0f),  " 1E+7 "},
        {f(0.0001234f),   " .0001234 "},     // stored as .000123399993...
        {f(0.00001234f),  " 1.234E-5 "},
        {f(98765432.0f),  " 9.876543E+7 "},
    }, 7);
}

TEST(PlainFormat, ProgramExamplesWithFifteenDigits) {
    expectPlain({
        {f(12345678.0f),    " 12345678 "},
        {f(10000000000.0f), " 10000000000 "},
        {f(98765432.0f),    " 98765432 "},
        {f(0.1f),           " .100000001490116 "},  // the float's binary digits show
    }, 15);
}

TEST(PlainFormat, ZeroSignAndValuesThatAreNotNumbers) {
    expectPlain({
        {0.0L,   " 0 "},
        {-0.0L,  " 0 "},    // negative zero is zero: no "-"
        {kInf,   " Inf "},
        {-kInf,  "-Inf "},
        {kNaN,   " NaN "},
        {-kNaN,  " NaN "},  // NaN has no sign worth showing
    }, 7);
    EXPECT_EQ(formatPlain(-kInf, 15), "-Inf ");
}

TEST(PlainFormat, RoundsHalvesAwayFromZeroAtDigitNPlusOne) {
    expectPlain({
        {f(1234567.5f),  " 1234568 "},
        {f(1234566.5f),  " 1234567 "},   // away from zero, not to even
        {f(-1234567.5f), "-1234568 "},
        {f(1234567.4f),  " 1234567 "},   // stored as 1234567.375
        {9999999.5L,     " 1E+7 "},      // carry out of the first digit raises E
        {f(0.99999994f), " .9999999 "},  // the largest float below 1
        // Below the half in binary, on it after the 18-digit step: rounds up.
        {0x80000431BDE82D7Ap-63L, " 1.000001 "},  // the value below 1.0000005's nearest
    }, 7);
    expectPlain({
        {999999999999999.5L, " 1E+15 "},
        {0xFFFFFFFFFFFFDBF9p-64L, " 1 "},  // 0.9999999999999995's nearest
    }, 15);
}

TEST(PlainFormat, ChoosesWholeFixedOrExponentForm) {
    expectPlain({
        // Whole numbers up to N digits, trailing zeros written out.
        {f(1000000.0f),    " 1000000 "},
        {f(9999999.0f),    " 9999999 "},
        {f(12345670.0f),   " 1.234567E+7 "},   // E = 8 > N
        // Fractions with up to N digits after the point.
        {f(123456.7f),     " 123456.7 "},
        {f(0.1234567f),    " .1234567 "},      // f = N
        {f(0.01234567f),   " 1.234567E-2 "},   // f = N + 1
        {f(0.0000001f),    " .0000001 "},        // stored as 1.00000001E-7
        {f(0.00000001f),   " 1E-8 "},
        {f(-0.00000001f),  "-1E-8 "},
        // Exponents of two to four digits.
        {f(FLT_MAX),       " 3.402823E+38 "},
        {f(-FLT_MAX),      "-3.402823E+38 "},
        {f(FLT_TRUE_MIN),  " 1.401298E-45 "},
        {wideLargest(),    " 1.189731E+4932 "},
        {wideSmallestSubnormal(), " 3.6452E-4951 "},  // 3.645199|53 rounds to 3.6452
    }, 7);
}

TEST(PlainFormat, ShowsLongDoubleIntermediatesWithFifteenDigits) {
    expectPlain({
        // A whole number plus a stored fraction: the fraction's binary digits.
        {Wide(100) + f(0.1f),          " 100.10000000149 "},
        {Wide(1234567) + f(0.3f),      " 1234567.30000001 "},
        {Wide(16777216) + f(0.1f),     " 16777216.1 "},   // 16777216.1000000015: cut at 15
        {Wide(-12345) - f(0.75f),      "-12345.75 "},
        // Final row of a repayment: truncated negative balance plus paid amount.
        {truncateNumber(f(-495.36f)) + f(11000.0f), " 10505 "},
        {truncateNumber(f(1e15f)),     " 999999986991104 "},
        {truncateNumber(f(1e16f)),     " 1.00000002725642E+16 "},  // 10000000272564224
    }, 15);
}

TEST(PlainFormat, RefusesDigitCountsOutside1To18) {
    EXPECT_THROW(formatPlain(Wide(1), 0), ProgramEnd);
    EXPECT_THROW(formatPlain(Wide(1), 19), ProgramEnd);
    EXPECT_EQ(formatPlain(Wide(1) / Wide(3), 18), " .333333333333333333 ");
    EXPECT_EQ(formatPlain(f(2.0f / 3.0f), 1), " .7 ");
}

// ---------------------------------------------------------------------------
// Masked format

struct MaskedCase {
    const char* mask;
    WideValue value;
    const char* text;
};

void expectMasked(const std::vector<MaskedCase>& cases) {
    for (const MaskedCase& c : cases) {
        EXPECT_EQ(formatMasked(c.mask, c.value), c.text)
            << "mask \"" << c.mask << "\", value " << hexOf(c.value);
    }
}

TEST(MaskedFormat, ProgramMasksWorkedExamples) {
    expectMasked({
        {"####### EUR", f(10000.0f),    "  10000 EUR"},
        {"####### EUR", f(1234.5f),     "   1235 EUR"},
        {"####### EUR", f(1234.49f),    "   1234 EUR"},
        {"####### EUR", f(0.0f),        "      0 EUR"},
        {"####### EUR", f(-1234.5f),    "  -1235 EUR"},   // half away from zero
        {"####### EUR", f(12345678.0f), "%12345678 EUR"},
        {" ##.## %",    f(5.25f),       "  5.25 %"},
        {" ##.## %",    f(0.5f),        "  0.50 %"},
        {" ##.## %",    f(0.125f),      "  0.13 %"},      // an exact half: up
        {" ##.## %",    f(2.675f),      "  2.67 %"},      // stored just below 2.675
        {" ##.## %",    f(99.999f),     " %100.00 %"},    // overflow from the carry
        {" ##.## %",    f(-0.004f),     " -0.00 %"},      // sign taken before rounding
        {"##.## %",     f(6.0f),        " 6.00 %"},
        {"##.## %",     f(-5.5f),       "-5.50 %"},
        {"##### EUR",   f(500.0f),      "  500 EUR"},
        {"##### EUR",   f(123456.0f),   "%123456 EUR"},
        {" ##",         f(3.0f),        "  3"},
        {" ##",         f(123.0f),      " %123"},
        {" ##",         f(-15.0f),      " %-15"},         // the "-" needs a position
        {" ####",       f(2006.0f),     " 2006"},
        {"   ##",       f(7.0f),        "    7"},
        {"   ####",     f(2010.0f),     "   2010"},
    });
}

TEST(MaskedFormat, ZeroSignAndWidening) {
    expectMasked({
        {"##.## %",     f(0.0f),       " 0.00 %"},
        {"##### EUR",   f(99999.0f),   "99999 EUR"},
        {"##### EUR",   f(-9999.0f),   "-9999 EUR"},
        {"##### EUR",   f(-99999.0f),  "%-99999 EUR"},
        {"##.##",       f(0.995f),     " 1.00"},      // carry gives an integer digit that fits
        {"##.##",       f(-9.996f),    "%-10.00"},    // carry plus "-" no longer fit
        {"##.##",       f(1e-30f),     " 0.00"},
        {"##.##",       f(-1e-30f),    "-0.00"},
        {"####",        f(-0.4f),      "  -0"},       // rounds to zero, keeps its "-"
        {"####",        f(0.5f),       "   1"},
        {"##.#",        f(-0.05f),     "-0.1"},       // stored just above .05
        {"######.####", f(1234.5678f), "  1234.5677"},  // stored as 1234.56774902...
    });
}

TEST(MaskedFormat, OnePositionField) {
    // A negative value always needs a position for "-" and one for its first
    // digit, so it never fits a one-position field: it is widened behind "%"
    // like every other value too wide for its field.
    expectMasked({
        {"#",    f(7.0f),    "7"},
        {"#",    f(0.3f),    "0"},
        {"#",    f(9.5f),    "%10"},
        {"#",    f(-5.0f),   "%-5"},
        {"#",    f(-0.3f),   "%-0"},
        {"#.##", f(-0.3f),   "%-0.30"},
        {"#",    -0.0L,      "0"},
    });
}

TEST(MaskedFormat, ValuesOf10To18AndMoreWriteEveryIntegerDigit) {
    expectMasked({
        // The digits past the 18th are 0; the 18th is rounded ties to even.
        {"####################", 1000000000000000005.0L, " 1000000000000000000"},
        {"####################", 1000000000000000015.0L, " 1000000000000000020"},
        {"####################", 9999999999999999999.0L, "10000000000000000000"},
        {"####### EUR",          f(1e20f),   "%100000002004087734000 EUR"},
        {"##.##",                f(-1e18f),  "%-999999984306749440.00"},  // the float's value
    });
    const std::string largest = formatMasked("#", wideLargest());
    EXPECT_EQ(largest.size(), 1u + 4933u);
    EXPECT_EQ(largest.substr(0, 19), "%118973149535723177");
    EXPECT_EQ(largest.find_first_not_of('0', 19), std::string::npos);
}

TEST(MaskedFormat, InfinityAndNaNStandInTheField) {
    expectMasked({
        {"####### EUR", kInf,   "    Inf EUR"},
        {"####### EUR", -kInf,  "   -Inf EUR"},
        {"####### EUR", kNaN,   "    NaN EUR"},
        {"##.## %",     -kInf,  " -Inf %"},
        {" ##",         kInf,   " %Inf"},      // too wide: widened like a number
        {"   ##",       -kNaN,  "   %NaN"},
        {"#",           -kInf,  "%-Inf"},
    });
}

TEST(MaskedFormat, NegativeZeroIsZero) {
    expectMasked({
        {"####### EUR", -0.0L, "      0 EUR"},
        {" ##.## %",    -0.0L, "  0.00 %"},
    });
}

TEST(MaskedFormat, MaskPartsAreCopiedAroundTheField) {
    expectMasked({
        {"Betrag: #### EUR.", f(12.0f), "Betrag:   12 EUR."},
        {"##.",               f(12.4f), "12."},       // a point with no decimals
        {"A#B#",              f(7.0f),  "A7B#"},      // the field ends at "B"
        {"##.##.##",          f(1.5f),  " 1.50.##"},  // the second point is suffix
    });
    EXPECT_THROW(formatMasked("EUR", Wide(1)), ProgramEnd);
    EXPECT_THROW(formatMasked("", Wide(1)), ProgramEnd);
}

// ---------------------------------------------------------------------------
// Whole-number roundings

TEST(Rounding, TruncateTowardZeroAndFloorTowardMinusInfinity) {
    struct Case {
        WideValue value, truncated, floored;
    };
    const Wide big = exactly(9223372036854775808.0L);  // 2^63, past every int64
    const Case cases[] = {
        {f(2.7f),          2.0L,          2.0L},
        {f(-2.7f),        -2.0L,         -3.0L},
        {f(-2.3f),        -2.0L,         -3.0L},
        {f(5.0f),          5.0L,          5.0L},
        {f(0.5f),          0.0L,          0.0L},
        {f(-0.5f),        -0.0L,         -1.0L},
        {f(-56.0f / 12),  -4.0L,         -5.0L},   // -4.666...: whole years of -56 months
        {4611686018427387904.5L, 4611686018427387904.0L, 4611686018427387904.0L},  // 2^62 + .5
        {-4611686018427387904.5L, -4611686018427387904.0L, -4611686018427387905.0L},
        {big * 3,          big * 3,       big * 3},
        {-wideLargest(),  -wideLargest(), -wideLargest()},
        {0xFFFFFFFFFFFFFFFFp-64L,   0.0L,  0.0L},  // the largest value below 1
        {-0xFFFFFFFFFFFFFFFFp-64L, -0.0L, -1.0L},
        {kInf,             kInf,          kInf},
        {-kInf,           -kInf,         -kInf},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(testing::sameWide(truncateNumber(c.value), c.truncated)) << hexOf(c.value);
        EXPECT_TRUE(testing::sameWide(floorNumber(c.value), c.floored)) << hexOf(c.value);
    }
    // Every binade, signs and subnormals included, against the type's own rounding.
    std::mt19937_64 random(19);
    for (int i = 0; i < 200000; ++i) {
        WideFields fields;
        fields.significand = random() | (i % 7 == 0 ? 0 : 1ull << 63);
        fields.negative = (random() & 1) != 0;
        fields.biasedExponent = static_cast<std::uint16_t>(i % 5 == 0 ? random() % 0x7FFF : 16383 - 4 + random() % 72);
        if (fields.biasedExponent != 0 && (fields.significand >> 63) == 0) continue;  // not a valid encoding
        const Wide value = wideOfFields(fields);
        ASSERT_TRUE(testing::sameWide(truncateNumber(value), truncated(value))) << hexOf(value);
        ASSERT_TRUE(testing::sameWide(floorNumber(value), floored(value))) << hexOf(value);
    }
    EXPECT_TRUE(signBit(truncateNumber(exactly(-0.5L))));
    EXPECT_TRUE(isNaN(truncateNumber(kNaN)));
    EXPECT_TRUE(isNaN(floorNumber(kNaN)));
}

// The running rows' ways to a figure's text, straight from the float's bits,
// against the general ones: random bit patterns of every kind, whole numbers
// near powers of ten, and the edges of the binades.
TEST(FigureFormat, AgreesWithTheFormatOfTheWideValue) {
    std::mt19937 random(2411);
    std::vector<float> values = {0.0f, -0.0f, 1.0f, 9.0f, 10.0f, 99.0f, 100.0f, 9999999.0f, 10000000.0f,
                                 16777216.0f, 1e15f, 999999986991104.0f, std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::denorm_min(), kInfF, -kInfF,
                                 std::numeric_limits<float>::quiet_NaN()};
    for (int i = 0; i < 300000; ++i) {
        const float value = figureOfBits(static_cast<std::uint32_t>(random()));
        values.push_back(value);
        // Whole numbers and their neighbours around powers of ten.
        const float power = std::pow(10.0f, static_cast<float>(random() % 19));
        const float whole = std::round(power + static_cast<float>(static_cast<int>(random() % 21) - 10));
        values.push_back(i % 2 == 0 ? whole : -whole);
        values.push_back(std::nextafter(whole, 0.0f));
    }
    for (const float value : values) {
        for (const int digits : {1, 7, 15, 18}) {
            const std::string text = formatPlain(f(value), digits);
            ASSERT_EQ(formatPlainFigure(value, digits), text) << value;
            ASSERT_EQ(static_cast<std::size_t>(plainFigureLength(value, digits)), text.size())
                << value << " with " << digits << " digits";
        }
        const float truncatedFigure = truncateFigure(value);
        const Wide truncatedWide = truncateNumber(f(value));
        ASSERT_TRUE((isNaN(truncatedWide) && std::isnan(truncatedFigure)) ||
                    (f(truncatedFigure) == truncatedWide && std::signbit(truncatedFigure) == signBit(truncatedWide)))
            << value;
    }
    EXPECT_EQ(plainFigureLength(1, 0), 0);
    EXPECT_EQ(plainFigureLength(1, 19), 0);
}

// A figure's length mostly comes from one fixed-point product of its digits,
// which must give up wherever its error could tip the rounding. Against the
// text of the Wide value, in every binade (subnormals included): a run of
// consecutive floats, where the rest behind digit N passes near a half
// again and again; the floats next to powers of ten, where the decade is
// easy to mistake and a carry makes 10^N; and short binary fractions and
// whole numbers, whose exact values end early, so that digit N + 1 is an
// exact 5 with nothing behind it (3 x 2^-22 = 7.152557373046875E-7 rounds
// up to ...688 with 15 digits) or the rest is exactly 0.
TEST(FigureFormat, LengthFromTheDigitsHoldsAtHalvesAndPowersOfTen) {
    std::mt19937 random(2714);
    std::vector<float> values;
    for (std::uint32_t exponentField = 0; exponentField < 255; ++exponentField) {
        const std::uint32_t start = static_cast<std::uint32_t>(random()) & 0x7FFFFFu;
        for (std::uint32_t i = 0; i < 400; ++i)
            values.push_back(figureOfBits(exponentField << 23 | ((start + i) & 0x7FFFFFu)));
    }
    for (int e = -45; e <= 38; ++e) {
        addFloatsAround(values, static_cast<float>(std::pow(10.0, e)), 6, 13);
    }
    for (int shift = -149; shift <= 40; ++shift) {
        for (std::uint32_t odd = 1; odd < 4096; odd += 2) values.push_back(std::ldexp(static_cast<float>(odd), shift));
    }
    for (const float value : values) {
        for (const int digits : {1, 7, 15}) {
            const std::size_t length = formatPlain(f(value), digits).size();
            ASSERT_EQ(plainFigureLength(value, digits), static_cast<int>(length)) << hexOf(f(value)) << " with " << digits << " digits";
            ASSERT_EQ(plainFigureLength(-value, digits), static_cast<int>(length)) << hexOf(f(value)) << " with " << digits << " digits";
        }
    }
}

// The band of lengths of a figure holds the lengths of every float in it:
// the figures of its decade (or, above N digits, between two leading digits),
// and their whole parts; the whole numbers of a decade all have its whole
// length.
TEST(FigureFormat, LengthBandsHoldTheLengthOfEveryFigureInThem) {
    std::mt19937 random(2512);
    int bands = 0;
    int wholeBands = 0;
    for (int i = 0; i < 200000; ++i) {
        const float value = figureOfBits(static_cast<std::uint32_t>(random()));
        for (const int digits : {7, 15}) {
            for (const PlainValues values : {PlainValues::Figure, PlainValues::WholePart}) {
                const auto band = plainLengthBand(value, digits, values);
                if (!band) continue;
                ++bands;
                ASSERT_LE(band->magnitudes.low, std::fabs(value));
                ASSERT_LT(std::fabs(value), band->magnitudes.high);
                // The value, the band's ends and a few floats between.
                const std::uint32_t low = bitsOfFigure(band->magnitudes.low);
                const std::uint32_t high = bitsOfFigure(std::nextafter(band->magnitudes.high, 0.0f));
                for (const std::uint32_t bits : {low, high, low + static_cast<std::uint32_t>(random()) % (high - low + 1),
                                                 bitsOfFigure(std::fabs(value))}) {
                    const float inside = figureOfBits(bits);
                    const float shown = values == PlainValues::WholePart ? truncateFigure(inside) : inside;
                    const auto length = static_cast<int>(formatPlainFigure(shown, digits).size());
                    ASSERT_GE(length, band->lengths.shortest) << inside << " with " << digits << " digits";
                    ASSERT_LE(length, band->lengths.longest) << inside << " with " << digits << " digits";
                    // A whole number in the band has the band's whole length, where it gives one.
                    const float whole = std::trunc(inside);
                    if (band->wholeLength == 0 || whole < band->magnitudes.low) continue;
                    ++wholeBands;
                    const float wholeShown = std::copysign(whole, value);
                    ASSERT_EQ(static_cast<int>(formatPlainFigure(wholeShown, digits).size()), band->wholeLength)
                        << wholeShown << " with " << digits << " digits";
                }
            }
        }
    }
    EXPECT_GT(bands, 100000);
    EXPECT_GT(wholeBands, 1000);
}

// A run of equal lengths holds the value, and every float in it has the
// value's text length: random floats (subnormals included), decimals of few
// digits and their neighbours (where trailing zeros shorten the text), whole
// numbers, the ends of the float range. The length is the exact one, and
// the run the same for both signs.
TEST(FigureFormat, LengthRunsHoldOneLengthForEveryFloatInThem) {
    std::mt19937 random(2714);
    std::vector<float> values = {1.1754944E-38f, 9.403955E-32f, 0.5f, 123.4567f, 1234567.0f, 1234561.0f, 9999999.0f,
                                 std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
    for (int i = 0; i < 3000; ++i) values.push_back(figureOfBits(static_cast<std::uint32_t>(random()) & 0x7F7FFFFFu));
    for (int e = -45; e <= 38; e += 3) {
        const float decimal = static_cast<float>(1.234561 * std::pow(10.0, e));
        addFloatsAround(values, decimal, 40, 80);
    }
    int runs = 0;
    int longRuns = 0;
    for (const float value : values) {
        for (const int digits : {2, 7, 15}) {
            const std::optional<MagnitudeInterval> run = plainLengthRun(value, digits).sameLength;
            for (const float signed_ : {value, -value}) {
                const PlainLengthRun both = plainLengthRun(signed_, digits);
                ASSERT_EQ(both.length, plainFigureLength(signed_, digits)) << signed_ << " with " << digits << " digits";
                ASSERT_EQ(both.sameLength, run) << signed_ << " with " << digits << " digits";
            }
            if (!run) continue;
            ++runs;
            ASSERT_TRUE(run->contains(std::fabs(value))) << value << " with " << digits << " digits";
            const std::uint32_t low = bitsOfFigure(run->low);
            const std::uint32_t high = bitsOfFigure(run->high);
            if (high - low > 1) ++longRuns;
            const int length = plainFigureLength(value, digits);
            // Every float of a short run; of a long one (2 digits) the ends,
            // a few next to them and some between.
            std::vector<std::uint32_t> inRun;
            if (high - low <= 4096) {
                for (std::uint32_t bits = low; bits < high; ++bits) inRun.push_back(bits);
            } else {
                for (std::uint32_t step = 0; step < 64; ++step) inRun.insert(inRun.end(), {low + step, high - 1 - step});
                for (int i = 0; i < 256; ++i) inRun.push_back(low + static_cast<std::uint32_t>(random()) % (high - low));
            }
            for (const std::uint32_t bits : inRun) {
                const float inside = figureOfBits(bits);
                ASSERT_EQ(static_cast<int>(formatPlainFigure(inside, digits).size()), length)
                    << inside << " in the run of " << value << " with " << digits << " digits";
                ASSERT_EQ(static_cast<int>(formatPlainFigure(-inside, digits).size()), length)
                    << -inside << " in the run of " << value << " with " << digits << " digits";
            }
        }
    }
    // Most values with a last digit of 1 to 9 have a run, most runs of 2 and
    // 7 digits more than the value alone.
    EXPECT_GT(runs, static_cast<int>(values.size()) * 3 * 3 / 4);
    EXPECT_GT(longRuns, static_cast<int>(values.size()) * 3 / 2);
    // A last digit of 0, zero, infinities, NaN, digit counts outside 2 to 15.
    for (const float none : {1.5f, 1234560.0f, 0.0f, kInfF, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_FALSE(plainLengthRun(none, 7).sameLength) << none;
    EXPECT_FALSE(plainLengthRun(1.234567f, 1).sameLength);
    EXPECT_FALSE(plainLengthRun(1.234567f, 16).sameLength);
}

#if defined(ZINS_BIG_NUMBER_REFERENCES)
// ---------------------------------------------------------------------------
// Property test against an exact reference in big-integer arithmetic.

// The exact value of a Wide from its fields: sign, 64-bit significand and
// binary exponent, |value| = significand x 2^power.
struct ExactValue {
    bool negative = false;
    mpz_class significand;
    long power = 0;
};

ExactValue exactOf(Wide value) {
    const WideFields parts = fieldsOf(value);
    const std::uint64_t significand = parts.significand;
    const long biased = parts.biasedExponent;
    ExactValue exact;
    exact.negative = parts.negative;
    mpz_import(exact.significand.get_mpz_t(), 1, 1, sizeof significand, 0, 0, &significand);
    exact.power = (biased == 0 ? 1 : biased) - 16383 - 63;
    return exact;
}

const mpz_class& powerOfTen(long exponent) {
    static const std::vector<mpz_class> table = [] {
        std::vector<mpz_class> powers(200);
        powers[0] = 1;
        for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
        return powers;
    }();
    if (exponent < 0 || static_cast<std::size_t>(exponent) >= table.size()) {
        ADD_FAILURE() << "power of ten out of the table: " << exponent;
        return table[0];
    }
    return table[static_cast<std::size_t>(exponent)];
}

// num / den rounded to an integer, halves up (away from zero for magnitudes).
mpz_class divideHalfUp(const mpz_class& num, const mpz_class& den) {
    mpz_class quotient, remainder;
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
    if (2 * remainder >= den) ++quotient;
    return quotient;
}

// A nonzero magnitude rounded to 18 significant digits, ties to even:
// |value| ~ digits x 10^(exponent - 18), 10^17 <= digits < 10^18.
struct Reference18 {
    mpz_class digits;
    long exponent = 0;
};

Reference18 reference18(const ExactValue& exact) {
    mpz_class num = exact.significand, den = 1;
    if (exact.power >= 0) {
        mpz_mul_2exp(num.get_mpz_t(), num.get_mpz_t(), static_cast<unsigned long>(exact.power));
    } else {
        mpz_mul_2exp(den.get_mpz_t(), den.get_mpz_t(), static_cast<unsigned long>(-exact.power));
    }
    // The decimal exponent E with 10^(E-1) <= num/den < 10^E, estimated from
    // the bit lengths and then made exact.
    const long bits = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) -
                      static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
    long e = static_cast<long>(std::floor(static_cast<double>(bits) * 0.30102999566398120));
    auto scaledBelow = [&](long exponent) {  // num/den < 10^exponent
        return exponent >= 0 ? num < den * powerOfTen(exponent)
                             : num * powerOfTen(-exponent) < den;
    };
    while (!scaledBelow(e)) ++e;
    while (scaledBelow(e - 1)) --e;

    const long shift = 18 - e;
    if (shift >= 0) {
        num *= powerOfTen(shift);
    } else {
        den *= powerOfTen(-shift);
    }
    mpz_class quotient, remainder;
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
    const int compare = cmp(2 * remainder, den);
    if (compare > 0 || (compare == 0 && mpz_odd_p(quotient.get_mpz_t()))) ++quotient;
    if (quotient == powerOfTen(18)) {
        quotient = powerOfTen(17);
        ++e;
    }
    return {quotient, e};
}

std::string referencePlain(const ExactValue& exact, const Reference18& r, int n) {
    if (r.digits == 0) return " 0 ";
    // Round the 18 digits to n, halves up; the rounded value is
    // digits x 10^(exponent - n).
    mpz_class digits = divideHalfUp(r.digits, powerOfTen(18 - n));
    long exponent = r.exponent;
    if (digits == powerOfTen(n)) {
        digits = powerOfTen(n - 1);
        ++exponent;
    }
    const std::string sign = exact.negative ? "-" : " ";
    // The form follows from the rounded value: a whole number below 10^n,
    // a fraction with at most n places, or else the exponent form.
    const long scale = exponent - n;  // value = digits x 10^scale
    const bool whole = scale >= 0 || digits % powerOfTen(-scale) == 0;
    if (whole && exponent <= n) {
        const mpz_class integer =
            scale >= 0 ? mpz_class(digits * powerOfTen(scale)) : mpz_class(digits / powerOfTen(-scale));
        return sign + integer.get_str() + " ";
    }
    // value x 10^n = digits x 10^exponent, a whole number when the fraction
    // has at most n places.
    if (!whole && (exponent >= 0 || digits % powerOfTen(-exponent) == 0)) {
        const mpz_class tenN = powerOfTen(n);
        const mpz_class timesTenN =
            exponent >= 0 ? mpz_class(digits * powerOfTen(exponent)) : mpz_class(digits / powerOfTen(-exponent));
        const mpz_class integer = timesTenN / tenN;
        std::string fraction = mpz_class(timesTenN % tenN + tenN).get_str().substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        return sign + (integer == 0 ? "" : integer.get_str()) + "." + fraction + " ";
    }
    std::string mantissa = digits.get_str();
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    std::string text = sign + mantissa.substr(0, 1);
    if (mantissa.size() > 1) text += "." + mantissa.substr(1);
    const long power = exponent - 1;
    return text + (power < 0 ? "E-" : "E+") + std::to_string(power < 0 ? -power : power) + " ";
}

struct ReferenceMask {
    const char* mask;
    std::size_t prefix;  // characters before the field
    int integerPositions;
    int decimals;         // -1: no decimal point
};

std::string referenceMasked(const ReferenceMask& m, const Reference18& r, bool negative) {
    const int decimals = m.decimals < 0 ? 0 : m.decimals;
    // The 18-digit value times 10^d, rounded half up.
    const long shift = r.exponent - 18 + decimals;
    const mpz_class scaled =
        shift >= 0 ? mpz_class(r.digits * powerOfTen(shift)) : divideHalfUp(r.digits, powerOfTen(-shift));
    const mpz_class tenD = powerOfTen(decimals);
    const mpz_class integer = scaled / tenD;
    std::string field = (negative ? "-" : "") + integer.get_str();
    if (m.decimals >= 0) field += ".";
    if (decimals > 0) field += mpz_class(scaled % tenD + tenD).get_str().substr(1);

    // Rounding never takes an integer digit away, so a value with too many
    // integer digits before rounding is too wide after it as well: the marker
    // stands exactly when the text is wider than the field.
    const std::string mask = m.mask;
    const std::size_t width = static_cast<std::size_t>(m.integerPositions + decimals) + (m.decimals >= 0 ? 1 : 0);
    std::string text = mask.substr(0, m.prefix);
    text += field.size() > width ? std::string("%") : std::string(width - field.size(), ' ');
    text += field;
    text += mask.substr(m.prefix + width);
    return text;
}

struct Sample {
    Wide value;
    const char* kind;
};

std::vector<Sample> randomSamples() {
    std::mt19937_64 random(20061101);
    std::vector<Sample> samples;
    // Every float bit pattern is equally likely: the whole range, subnormals included.
    for (int i = 0; i < 45000; ++i) {
        const float value = figureOfBits(static_cast<std::uint32_t>(random()));
        if (std::isfinite(value)) samples.push_back({f(value), "float"});
    }
    // Floats of the program's sizes, 2^-20 to 2^34.
    for (int i = 0; i < 18000; ++i) {
        const std::uint32_t exponent = 127 - 20 + static_cast<std::uint32_t>(random() % 55);
        const std::uint32_t bits = static_cast<std::uint32_t>(random() & 0x807fffffu) | (exponent << 23);
        samples.push_back({f(figureOfBits(bits)), "moderate float"});
    }
    // Few binary places: exact halves for the digit counts and decimals checked.
    for (int i = 0; i < 18000; ++i) {
        const Wide value = exactly(std::ldexp(static_cast<long double>(random() % (1u << 24)),
                                              -static_cast<int>(random() % 13)));
        samples.push_back({(random() & 1) ? -value : value, "dyadic"});
    }
    // Wide intermediates: a whole number plus a stored fraction.
    for (int i = 0; i < 18000; ++i) {
        const Wide whole = Wide(static_cast<std::int64_t>(random() % (1ull << 41)) - (1ll << 40));
        const float fraction = std::ldexp(static_cast<float>(random() % (1u << 24)),
                                          -24 - static_cast<int>(random() % 20));
        samples.push_back({whole + f(fraction), "sum"});
    }
    // Integers up to 2^64, all exact: a third of them with 19 digits ending in
    // 5 and a third with 20 digits ending in 50, exact ties at the 19th digit.
    const std::uint64_t e17 = 100000000000000000u;
    for (int i = 0; i < 9000; ++i) {
        std::uint64_t integer = random();
        if (i % 3 == 1) integer = (e17 + integer % (9 * e17)) * 10 + 5;
        if (i % 3 == 2) integer = (e17 + integer % (e17 / 10 * 8)) * 100 + 50;
        samples.push_back({Wide(integer), "integer"});
    }
    // Values of 2^60 to 2^130 with all 64 significand bits random: whole
    // numbers past 2^64 have their digits made in 128-bit integers, those
    // past 2^128 by the general conversion.
    for (int i = 0; i < 9000; ++i) {
        WideFields fields;
        fields.significand = random() | (1ull << 63);
        fields.biasedExponent = static_cast<std::uint16_t>(16383 + 60 + random() % 71);
        fields.negative = (random() & 1) != 0;
        samples.push_back({wideOfFields(fields), "wide whole"});
    }
    return samples;
}

TEST(NumberFormatProperty, MatchesExactReferenceForRandomValues) {
    const auto start = std::chrono::steady_clock::now();
    const ReferenceMask masks[] = {
        {"####### EUR", 0, 7, -1},
        {" ##.## %", 1, 2, 2},
        {"#", 0, 1, -1},
        {"   ###.#####", 3, 3, 5},
    };
    std::vector<std::string> failures;
    auto check = [&](const std::string& actual, const std::string& expected, const Sample& s,
                     const char* what) {
        if (actual == expected || failures.size() >= 10) return;
        failures.push_back(std::string(s.kind) + " " + hexOf(s.value) + " " + what + ": got \"" + actual +
                           "\", expected \"" + expected + "\"");
    };
    const std::vector<Sample> samples = randomSamples();
    for (const Sample& s : samples) {
        const ExactValue exact = exactOf(s.value);
        if (exact.significand == 0) continue;
        const Reference18 r = reference18(exact);
        check(formatPlain(s.value, 7), referencePlain(exact, r, 7), s, "plain 7");
        check(formatPlain(s.value, 15), referencePlain(exact, r, 15), s, "plain 15");
        for (const ReferenceMask& m : masks) {
            check(formatMasked(m.mask, s.value), referenceMasked(m, r, exact.negative), s,
                  m.mask);
        }
    }
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    EXPECT_GT(samples.size(), 100000u);
    const auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    RecordProperty("seconds", std::to_string(elapsed.count()));
}

#endif

}  // namespace
}  // namespace zins
