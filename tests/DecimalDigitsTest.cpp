// Tests of the decimal conversion (18 significant digits, ties to even)
// against MPFR over the whole range of a Wide: every float exponent, every
// Wide exponent, the values halfway between two 18-digit numbers and their
// neighbours, and the values next to powers of ten; and the quick conversion
// against the big-number one where MPFR is not at hand (the cross builds).
#include <gtest/gtest.h>
#if defined(ZINS_BIG_NUMBER_REFERENCES)
#include <gmpxx.h>
#include <mpfr.h>
#endif

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numbers/DecimalDigits.h"
#include "numbers/FigureBits.h"
#include "numbers/PowersOfFive.h"
#include "numbers/WideFields.h"
#include "support/WideValues.h"

namespace zins {
namespace {

using testing::hexOf;

std::string textOf(const DecimalDigits& expansion) {
    return std::string(expansion.digits.begin(), expansion.digits.end()) + "e" + std::to_string(expansion.exponent);
}

std::string textOf(const DecimalSignificand& expansion) {
    const std::string digits = std::to_string(expansion.digits);
    return std::string(kDecimalDigitCount - digits.size(), '0') + digits + "e" + std::to_string(expansion.exponent);
}

// A Wide from a significand and the place of its top bit (significand x 2^(place - 63)).
Wide wideAt(std::uint64_t significand, int place) { return wideOf(false, place, significand); }

// Test values of one kind, with a name for the failure messages.
struct Values {
    const char* kind;
    std::vector<Wide> values;
    bool floats = false;  // all of them floats: decimalDigitsOfFigure is checked too
};

// Every float exponent (subnormals as biased exponent 0): the smallest,
// the largest and a middle significand, and random ones.
Values everyFloatExponent(std::mt19937_64& random) {
    Values v{"float", {}, true};
    for (std::uint32_t biased = 0; biased <= 254; ++biased) {
        std::vector<std::uint32_t> fractions = {biased == 0 ? 1u : 0u, 0x7FFFFFu, 0x400000u, 0x000001u};
        for (int i = 0; i < 40; ++i) fractions.push_back(static_cast<std::uint32_t>(random() & 0x7FFFFFu) | 1u);
        for (const std::uint32_t fraction : fractions) {
            v.values.push_back(wide(figureOfBits(biased << 23 | fraction)));
        }
    }
    return v;
}

// Every Wide exponent, the subnormal range included: the power of two, the
// largest significand and a random one.
Values everyWideExponent(std::mt19937_64& random) {
    Values v{"wide", {}};
    for (int place = -16445; place <= 16383; ++place) {
        if (place < -16382) {
            // A subnormal: its significand has its top bit at place + 16382 + 63.
            const int top = place + 16382 + 63;
            const std::uint64_t one = std::uint64_t{1} << top;
            for (const std::uint64_t s : {one, one | (one - 1), one | (random() & (one - 1))}) {
                v.values.push_back(wideOf(false, -16382, s));  // biased exponent 0
            }
            continue;
        }
        for (const std::uint64_t s : {std::uint64_t{1} << 63, ~std::uint64_t{0}, random() | std::uint64_t{1} << 63}) {
            v.values.push_back(wideAt(s, place));
        }
    }
    return v;
}

// Values exactly halfway between two 18-digit numbers: x = (2D + 1) / 2 x
// 10^(E - 18), which a 64-bit significand holds for E from -8 to 20 (and a
// float's for E from -8 to 3), each with its neighbours one unit in the last
// place above and below, which must round away from the half.
Values halfways(std::mt19937_64& random, bool floatsOnly) {
    Values v{floatsOnly ? "float halfway" : "halfway", {}, floatsOnly};
    const auto push = [&](std::uint64_t odd, int twos) {
        // odd x 2^twos, odd below 2^64 (below 2^24 for a float).
        const int top = 63 - std::countl_zero(odd);
        const std::uint64_t significand = odd << (63 - top);
        const int place = top + twos;
        const int unit = floatsOnly ? 40 : 0;  // a float's last place in the 64-bit significand
        v.values.push_back(wideAt(significand, place));
        v.values.push_back(wideAt(significand + (std::uint64_t{1} << unit), place));
        v.values.push_back(significand == std::uint64_t{1} << 63
                               ? wideAt(~std::uint64_t{0} << unit, place - 1)
                               : wideAt(significand - (std::uint64_t{1} << unit), place));
    };
    const std::uint64_t low = 200000000000000001u, high = 2000000000000000000u;  // 2D + 1 for D of 18 digits
    for (int e = -8; e <= 20; ++e) {
        // 2D + 1 = odd x 5^(18 - E) for E <= 18; x = odd x 2^(E - 19).
        // For E > 18 x = (2D + 1) x 5^(E - 18) x 2^(E - 19).
        for (int i = 0; i < 300; ++i) {
            if (e <= 18) {
                std::uint64_t power = 1;
                for (int k = 0; k < 18 - e; ++k) power *= 5;
                const std::uint64_t first = (low + power - 1) / power, last = (high - 1) / power;
                const std::uint64_t limit = floatsOnly ? (std::uint64_t{1} << 24) - 1 : last;
                if (first > limit) break;
                std::uint64_t odd = first + random() % (std::min(last, limit) - first + 1);
                if (odd % 2 == 0) odd = odd + 1 <= std::min(last, limit) ? odd + 1 : odd - 1;
                if (odd < first) continue;
                push(odd, e - 19);
            } else if (!floatsOnly) {
                std::uint64_t power = 1;
                for (int k = 0; k < e - 18; ++k) power *= 5;
                const std::uint64_t odd = (low + 2 * (random() % ((high - low) / 2))) | 1;
                if (odd > ~std::uint64_t{0} / power) continue;
                push(odd * power, e - 19);
            }
        }
    }
    return v;
}

// Every way to the digits gives expected for each value: from the Wide and,
// for floats, from the float, as characters and as a whole number, and the
// big-number expansion where exactToo says so. A few failures are shown.
template <typename Expected>
void expectDigits(const Values& v, Expected expected, bool exactToo) {
    int failures = 0;
    for (const Wide value : v.values) {
        const std::string want = expected(value);
        const std::string quick = textOf(decimalDigitsOf(value));
        const std::string exact = exactToo ? textOf(exactDecimalDigitsOf(value)) : want;
        const std::string figure = v.floats ? textOf(decimalDigitsOfFigure(static_cast<float>(value))) : want;
        const std::string whole = textOf(decimalSignificandOf(value));
        const std::string wholeFigure =
            v.floats ? textOf(decimalSignificandOfFigure(static_cast<float>(value))) : want;
        if ((quick != want || exact != want || figure != want || whole != want || wholeFigure != want) &&
            ++failures <= 8) {
            ADD_FAILURE() << v.kind << " " << hexOf(value) << ": quick " << quick << ", exact " << exact
                          << ", from the float " << figure << ", as whole numbers " << whole << " and "
                          << wholeFigure << ", expected " << want;
        }
    }
    EXPECT_EQ(failures, 0) << v.kind << ": of " << v.values.size();
}

// The quick conversion agrees with the big-number expansion; on every build.
TEST(DecimalDigits, QuickAgreesWithTheBigNumberExpansion) {
    std::mt19937_64 random(2612);
    const auto exact = [](Wide value) { return textOf(exactDecimalDigitsOf(value)); };
    expectDigits(everyFloatExponent(random), exact, false);
    expectDigits(halfways(random, true), exact, false);
    expectDigits(halfways(random, false), exact, false);
    // The big-number expansion of the far ends takes milliseconds: every 61st exponent.
    Values wides = everyWideExponent(random);
    Values sparse{"wide, every 61st exponent", {}};
    for (std::size_t i = 0; i < wides.values.size(); i += 3 * 61) {
        sparse.values.insert(sparse.values.end(), wides.values.begin() + static_cast<std::ptrdiff_t>(i),
                             wides.values.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    expectDigits(sparse, exact, false);
}

#if defined(ZINS_BIG_NUMBER_REFERENCES)
// MPFR's 18 digits of the exact value, rounded to nearest with ties to even,
// as 0.d1...d18 x 10^exponent: the same form as DecimalDigits.
class MpfrDigits {
public:
    MpfrDigits() { mpfr_init2(value_, 64); }
    ~MpfrDigits() { mpfr_clear(value_); }
    MpfrDigits(const MpfrDigits&) = delete;
    MpfrDigits& operator=(const MpfrDigits&) = delete;

    std::string operator()(Wide value) {
        const WideFields parts = fieldsOf(value);
        mpfr_set_uj_2exp(value_, parts.significand, parts.exponent() - 63, MPFR_RNDN);  // exact: 64 bits
        mpfr_exp_t exponent = 0;
        char* digits = mpfr_get_str(nullptr, &exponent, 10, kDecimalDigitCount, value_, MPFR_RNDN);
        std::string text = std::string(digits) + "e" + std::to_string(exponent);
        mpfr_free_str(digits);
        return text;
    }

private:
    mpfr_t value_;
};

TEST(DecimalDigits, MatchesMpfrForEveryFloatExponent) {
    std::mt19937_64 random(2006);
    MpfrDigits mpfr;
    expectDigits(everyFloatExponent(random), std::ref(mpfr), true);
}

TEST(DecimalDigits, MatchesMpfrForEveryWideExponent) {
    std::mt19937_64 random(1101);
    MpfrDigits mpfr;
    expectDigits(everyWideExponent(random), std::ref(mpfr), false);
}

TEST(DecimalDigits, MatchesMpfrAtAndNextToHalfways) {
    std::mt19937_64 random(44);
    MpfrDigits mpfr;
    const Values floats = halfways(random, true);
    const Values wides = halfways(random, false);
    EXPECT_GT(floats.values.size(), 3000u);
    EXPECT_GT(wides.values.size(), 20000u);
    expectDigits(floats, std::ref(mpfr), true);
    expectDigits(wides, std::ref(mpfr), true);
}

// The Wide values nearest to 10^E and one and two units above and below,
// for every E of the normal range: where 19 digits round to 10^18 and the
// exponent moves, and where the first estimate of the exponent is one short.
TEST(DecimalDigits, MatchesMpfrNextToPowersOfTen) {
    MpfrDigits mpfr;
    Values v{"near a power of ten", {}};
    mpfr_t power;
    mpfr_init2(power, 64);
    for (int e = -4931; e <= 4931; ++e) {
        const std::string text = "1e" + std::to_string(e);
        mpfr_set_str(power, text.c_str(), 10, MPFR_RNDN);
        mpz_class significand;
        const long exponent = mpfr_get_z_2exp(significand.get_mpz_t(), power);  // 64 bits exactly
        const std::uint64_t bits = significand.get_ui() | (std::uint64_t{significand.get_ui() == 0} << 63);
        ASSERT_EQ(mpz_sizeinbase(significand.get_mpz_t(), 2), 64u);
        const int place = static_cast<int>(exponent) + 63;
        for (const std::int64_t step : {-2, -1, 0, 1, 2}) {
            const std::uint64_t s = bits + static_cast<std::uint64_t>(step);
            if ((s >> 63) == 0) {
                v.values.push_back(wideAt(s << 1 | 1, place - 1));
            } else if (s != 0) {
                v.values.push_back(wideAt(s, place));
            }
        }
    }
    mpfr_clear(power);
    expectDigits(v, std::ref(mpfr), false);
}

// The table the conversion scales with: each entry is 5^(27 j) rounded to
// nearest to 128 bits, its significand's top bit set.
TEST(DecimalDigits, PowersOfFiveAreRoundedToNearest) {
    using powers_of_five::kTable;
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        const long k = (powers_of_five::kFirstMultiple + static_cast<long>(i)) * powers_of_five::kStep;
        mpz_class significand = mpz_class(kTable[i].high) << 64 | mpz_class(kTable[i].low);
        ASSERT_EQ(mpz_sizeinbase(significand.get_mpz_t(), 2), 128u) << k;
        // |significand x 2^exponent - 5^k| <= 2^exponent / 2, scaled to whole numbers.
        mpz_class five, scaledPower = significand, scaledFive;
        mpz_ui_pow_ui(five.get_mpz_t(), 5, static_cast<unsigned long>(k < 0 ? -k : k));
        const long e = kTable[i].exponent;
        // Compare 2 x significand x 2^e with 2 x 5^k, both made whole.
        mpz_class left = 2 * significand, right = 2, halfUnit = 1;
        if (k >= 0) {
            right *= five;
        } else {
            left *= five;  // 5^k = 1 / five
        }
        const long leftShift = e < 0 ? 0 : e, rightShift = e < 0 ? -e : 0;
        left <<= static_cast<mp_bitcnt_t>(leftShift);
        right <<= static_cast<mp_bitcnt_t>(rightShift);
        halfUnit <<= static_cast<mp_bitcnt_t>(leftShift);
        if (k < 0) halfUnit *= five;
        mpz_class difference = left - right;
        EXPECT_LE(abs(difference), halfUnit) << "5^" << k;
    }
}
#endif

}  // namespace
}  // namespace zins
