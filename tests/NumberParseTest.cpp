#include "numbers/NumberParse.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/WideValues.h"

#if defined(ZINS_BIG_NUMBER_REFERENCES)
#include <mpfr.h>
#endif

namespace zins {
namespace {

using testing::exactly;
using testing::hexOf;

const Wide infinity = wideInfinity();
const Wide tooLarge = exactly(0x1p127L);  // 1.7014118E+38

struct Case {
    Case(std::string t, long double e) : text(std::move(t)), expected(exactly(e)) {}
#if defined(ZINS_SOFT_WIDE)
    Case(std::string t, Wide e) : text(std::move(t)), expected(e) {}
#endif
    std::string text;
    Wide expected;
};

// The text with every byte outside printable ASCII shown as \xNN.
std::string shown(std::string_view text) {
    std::string out;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        }
    }
    return out.size() > 60 ? out.substr(0, 60) + "... (" + std::to_string(text.size()) + " bytes)" : out;
}

// Same value bit for bit: -0 differs from +0.
::testing::AssertionResult readsAs(const std::string& text, Wide expected) {
    const Wide actual = textToNumber(text);
    if (testing::sameWide(actual, expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\"" << shown(text) << "\" reads as " << hexOf(actual)
                                         << ", expected " << hexOf(expected);
}

void expectTable(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_TRUE(readsAs(c.text, c.expected));
}

std::string repeated(char c, std::size_t count) { return std::string(count, c); }

TEST(NumberParse, TypedFigureExamples) {
    expectTable({
        {"", 0.0L},
        {"1,5", 1.0L},
        {"12abc", 12.0L},
        {"  -3.5E2", -350.0L},
        {"&H1F", 31.0L},
    });
}

TEST(NumberParse, LeadingBlanksAndSign) {
    expectTable({
        {" \t\n 42", 42.0L},   // blanks, tabs and line feeds are skipped
        {"\r42", 0.0L},        // a carriage return is not
        {"\x01" "42", 0.0L},
        {"+7", 7.0L},
        {"-7", -7.0L},
        {"- 7", 0.0L},         // no blank between sign and digits
        {"--7", 0.0L},
        {"+-7", 0.0L},
        {"-", 0.0L},
        {"+", 0.0L},
        {"-0", 0.0L},          // +0, never -0
        {"-0.000e5", 0.0L},
        {"-1E-5000", 0.0L},    // underflow to zero also gives +0
    });
}

TEST(NumberParse, DecimalPointAndStop) {
    expectTable({
        {"5.", 5.0L},
        {".5", 0.5L},
        {"-.25", -0.25L},
        {".", 0.0L},
        {"-.", 0.0L},
        {"1.2.3", 0x999999999999999Ap-63L},  // 1.2       // stops at the second point
        {"1,5", 1.0L},
        {"1 2", 1.0L},
        {"7%", 7.0L},
        {"0x1A", 0.0L},        // the x ends the number
        {"00012", 12.0L},
        {"abc", 0.0L},
        {",5", 0.0L},
        {"1.25\x84", 1.25L},   // code page 437 letter after the number
    });
}

TEST(NumberParse, Exponent) {
    expectTable({
        {"1e3", 1000.0L},
        {"1E+3", 1000.0L},
        {"1d3", 1000.0L},
        {"1D-3", 0x83126E978D4FDF3Bp-73L},  // 0.001
        {"2.5e2x", 250.0L},
        {"1e2.5", 100.0L},     // the exponent is whole; the point ends it
        {"1e", 1.0L},          // a marker without digits counts as exponent 0
        {"1e+", 1.0L},
        {"1E-x", 1.0L},
        {"1e 2", 1.0L},
        {"1ee2", 1.0L},
        {"E5", 0.0L},          // no digit before the exponent
        {".e5", 0.0L},
        {"0e5", 0.0L},
        {"1E0000000000000000000002", 100.0L},
    });
}

TEST(NumberParse, ExponentAbove9999CountsAs9999) {
    const std::string zeros(10000, '0');
    expectTable({
        // 1 followed by 10000 zeros, times 10^-9999: the places before the
        // point count although the digits are cut after the 18th.
        {"1" + zeros + "E-10005", 10.0L},
        {"1" + zeros + "E-9999", 10.0L},
        // 10^-10001 times 10^9999 = 0.01: the capped exponent brings it back.
        {"0." + zeros + "1E+123456789", 0xA3D70A3D70A3D70Ap-70L},  // 0.01
        {"1E99999", tooLarge},
        {"1E-99999", 0.0L},
        {"1E" + repeated('9', 1000), tooLarge},
    });
}

TEST(NumberParse, OnlyEighteenSignificantDigitsCount) {
    expectTable({
        {"1234567890123456789", 1234567890123456780.0L},
        {"123456789012345678", 123456789012345678.0L},
        {"12345678901234567899.99", 12345678901234567800.0L},
        // Digits are cut, not rounded: 0.199999999999999999, not 0.2.
        {"0.1999999999999999999999", 0xCCCCCCCCCCCCCC83p-66L},
        // The 21st significant digit is dropped, the 18th is kept.
        {"1.00000000000000000001", 1.0L},
        {"1.00000000000000001", 0x800000000000005Cp-63L},
        // Leading zeros are not significant, before or after the point.
        {"0.000000000000000000001234", 0xBA7A10115CFF45FDp-133L},
        {"000000000000000000000000001.5", 1.5L},
        {"0.00000000000000000000000000000000000000000000000000001", 0xF53304714D9265E0p-240L},  // 1e-53
        // Pi to 20 decimals reads as its first 18 digits.
        {"3.14159265358979323846", 0xC90FDAA22168C20Ep-62L},
    });
}

// Let the decimal exponent be the exponent of the number in scientific
// notation, from its digits as written: 10E4932 = 1.0E4933 has 4933.
TEST(NumberParse, DecimalExponentLimits) {
    expectTable({
        {"1E4933", tooLarge},
        {"10E4932", tooLarge},
        {"0.1E4934", tooLarge},
        {"-1E4933", -tooLarge},
        {"1" + repeated('0', 4933), tooLarge},
        {"1E-4933", 0.0L},
        {"0.99E-4932", 0.0L},
        {"10E-4934", 0.0L},
        {"0." + repeated('0', 4932) + "1", 0.0L},
        // Exponent 4932: read normally, beyond the largest long double it is
        // infinity, and the 18-digit cut decides which side a number is on.
        {"1E4932", 0xD72CB2A95C7EF6CDp16320L},
        {"1.18973149535723176E4932", 0xFFFFFFFFFFFFFFB1p16320L},
        {"1.18973149535723176999E4932", 0xFFFFFFFFFFFFFFB1p16320L},
        {"1.18973149535723177E4932", infinity},
        {"9E4932", infinity},
        {"-9.99E4932", -infinity},
        // Exponent -4932: read normally, as a subnormal long double.
        {"1E-4932", 0x261247C8F29357F0p-16445L},
        {"2.5E-4932", 0x5F2DB3765E705BD8p-16445L},
    });
    EXPECT_EQ(static_cast<float>(textToNumber("1E4933")), 1.7014118E+38f);
}

TEST(NumberParse, WholeNumbersAfterAmpersand) {
    expectTable({
        {"&H1F", 31.0L},
        {"&h1f", 31.0L},
        {"&HfF", 255.0L},
        {"&H1G", 1.0L},
        {"&HG", 0.0L},
        {"&H", 0.0L},
        {"&O777", 511.0L},
        {"&o17", 15.0L},
        {"&Q17", 15.0L},
        {"&q17", 15.0L},
        {"&O78", 7.0L},
        {"&17", 15.0L},        // octal without a letter
        {"&8", 0.0L},
        {"&", 0.0L},
        {"&B1011", 11.0L},
        {"&b102", 2.0L},
        {"&H.5", 0.0L},        // whole numbers only
        {"&H10.5", 16.0L},
        {"&H1E2", 0x1E2 + 0.0L},  // E is a hexadecimal digit here
        {"-&H10", -16.0L},     // the sign applies
        {"+&B11", 3.0L},
        {"-&H0", 0.0L},
        {"&H-10", 0.0L},
        {"& H10", 0.0L},
        {"  &H10", 16.0L},
    });
}

// Beyond 64 bits the value is rounded once to the 64-bit significand, to
// nearest with ties to even.
TEST(NumberParse, LongWholeNumbersRoundOnce) {
    expectTable({
        {"&HFFFFFFFFFFFFFFFF", 18446744073709551615.0L},         // 2^64 - 1, exact
        {"&H" + repeated('0', 100) + "FFFFFFFFFFFFFFFF", 18446744073709551615.0L},
        {"&H10000000000000001", 0x1p64L},                          // 2^64 + 1: tie, stays even
        {"&H10000000000000003", 0x1p64L + 4.0L},                   // 2^64 + 3: tie, odd, goes up
        {"&H20000000000000003", 0x2p64L + 4.0L},                   // above the tie: up
        {"&H10000000000000001" + repeated('0', 3), 0x1p76L},
        {"&H1000000000000000100001", 0x1p84L + 0x1p21L},           // round bit 2^20 and sticky bit 2^0: up
        {"&H1000000000000000100000", 0x1p84L},                     // round bit alone: tie, stays even
        {"&HFFFFFFFFFFFFFFFFF", 0x1p68L},                          // carries into a new bit
        {"&B" + repeated('1', 65), 0x1p65L},
        {"&O" + repeated('7', 22), 0x1p66L},                       // 66 ones
        {"&H" + repeated('F', 4095), 0x1p16380L},                  // 2^16380 - 1 rounds up
        {"&HFFFFFFFFFFFFFFFF" + repeated('0', 4080), wideLargest()},
        {"&H" + repeated('F', 4096), infinity},                    // 2^16384 - 1 rounds to infinity
        {"-&H" + repeated('F', 5000), -infinity},
    });
}

// The line of a typed figure holds any byte: nothing past the number is
// read, and no byte makes the parse misbehave.
TEST(NumberParse, AnyByteAnywhere) {
    using namespace std::string_literals;
    expectTable({
        {"12\0" "34"s, 12.0L},
        {"\0" "12"s, 0.0L},
        {"1.5\0e3"s, 1.5L},
        {"1e\0" "3"s, 1.0L},
        {"&H\0" "1F"s, 0.0L},
        {"\xFF" "12", 0.0L},
        {"12\xFF", 12.0L},
        {"\xB0\xDB", 0.0L},
    });
    // Every byte in front of, inside and behind a number.
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        const bool blank = c == ' ' || c == '\t' || c == '\n';
        const bool digit = c >= '0' && c <= '9';
        const std::string front = std::string(1, c) + "25";
        const long double expectedFront = blank || c == '+' ? 25.0L
                                          : c == '-'        ? -25.0L
                                          : c == '.'        ? 0.25L
                                          : c == '&'        ? 21.0L  // octal 25
                                          : digit           ? (c - '0') * 100.0L + 25.0L
                                                            : 0.0L;
        EXPECT_TRUE(readsAs(front, exactly(expectedFront)));
        const std::string behind = "25" + std::string(1, c) + "9";
        if (!digit && c != '.' && c != 'E' && c != 'e' && c != 'D' && c != 'd') {
            EXPECT_TRUE(readsAs(behind, exactly(25.0L)));
        }
    }
    // A full line of 255 random bytes never fails; "7," in front of it
    // always reads 7.
    std::mt19937 random(437);
    for (int round = 0; round < 2000; ++round) {
        std::string line(255, '\0');
        for (char& c : line) c = static_cast<char>(random() & 0xFF);
        const Wide value = textToNumber(line);
        EXPECT_FALSE(isNaN(value)) << shown(line);
        line[0] = '7';
        line[1] = ',';
        EXPECT_TRUE(readsAs(line, exactly(7.0L)));
    }
}

TEST(NumberParse, VeryLongTexts) {
    const std::string digits(1'000'000, '9');
    expectTable({
        {digits, tooLarge},
        {"0." + digits, 0xFFFFFFFFFFFFFFEEp-64L},  // 0.999999999999999999
        {"0." + repeated('0', 1'000'000) + "5", 0.0L},
        {repeated(' ', 100'000) + "3", 3.0L},
        {"&B" + repeated('1', 2'000'000), infinity},
        {"&B" + repeated('0', 2'000'000) + "101", 5.0L},
    });
}

TEST(NumberParse, CorrectlyRoundedDecimalValues) {
    expectTable({
        {"0.1", 0xCCCCCCCCCCCCCCCDp-67L},
        {"0.2", 0xCCCCCCCCCCCCCCCDp-66L},
        {"0.01", 0xA3D70A3D70A3D70Ap-70L},
        {"123.456E-300", 0xA55AEEEDB832D997p-1053L},
        {"9.87654321098765432E+1000", 0x96577758268B6154p3262L},
        {"-1234.5", -1234.5L},
        {"16777217", 16777217.0L},
    });
}

// A typed figure is rounded twice: here to the 64-bit significand, then to a
// 32-bit float when the caller stores it. The text below lies above the
// halfway point h = 0x1000045p-25 between the floats 0x1.000044p-1 and
// 0x1.000046p-1, but by only 0.86 of half a long double ulp. Rounded straight
// to float it would go up; rounded first to the 64-bit significand it lands
// on h exactly, and the tie then goes to the even float below.
TEST(NumberParse, FiguresAreRoundedTwice) {
    const std::string text = "0.500002056360244751";
    const Wide halfway = exactly(0x1000045p-25L);
    EXPECT_TRUE(readsAs(text, halfway));

    const float stored = static_cast<float>(textToNumber(text));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(stored), std::bit_cast<std::uint32_t>(0x1.000044p-1f));

    float straight = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), straight);
    ASSERT_EQ(result.ec, std::errc());
    EXPECT_EQ(std::bit_cast<std::uint32_t>(straight), std::bit_cast<std::uint32_t>(0x1.000046p-1f));
}

// The shortest text of a float reads back as that float after both roundings
// (a sample here; every positive float was checked once the same way).
TEST(NumberParse, ShortestTextOfAFloatReadsBack) {
    std::mt19937 random(2024);
    for (int round = 0; round < 20000; ++round) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(f)) continue;
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
        const std::string text(buffer, end);
        const float back = static_cast<float>(textToNumber(text));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f == 0.0f ? 0.0f : f))
            << text;
    }
}

#if defined(ZINS_BIG_NUMBER_REFERENCES)
// MPFR at 64 bits with the x87 exponent range (subnormals down to 2^-16445)
// rounds a decimal string once, correctly: the reference for any figure of
// at most 18 significant digits. Random digits over the whole exponent range,
// and 18-digit texts next to the midpoints between neighbouring Wide values,
// where a rounding through a wider format would go wrong.
class MpfrReference {
public:
    MpfrReference() {
        mpfr_set_emin(-16444);
        mpfr_set_emax(16384);
        mpfr_init2(value_, 64);
        mpfr_init2(midpoint_, 65);
    }
    ~MpfrReference() {
        mpfr_clear(value_);
        mpfr_clear(midpoint_);
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    MpfrReference(const MpfrReference&) = delete;
    MpfrReference& operator=(const MpfrReference&) = delete;

    // The text's value rounded as a Wide, as its fields.
    WideFields read(const std::string& text) {
        const int ternary = mpfr_strtofr(value_, text.c_str(), nullptr, 10, MPFR_RNDN);
        mpfr_subnormalize(value_, ternary, MPFR_RNDN);
        WideFields parts;
        parts.negative = mpfr_signbit(value_) != 0;
        if (mpfr_inf_p(value_)) return fieldsOf(parts.negative ? -wideInfinity() : wideInfinity());
        if (mpfr_zero_p(value_)) return parts;
        mpz_t significand;
        mpz_init(significand);
        const long exponent = mpfr_get_z_2exp(significand, value_);  // value = significand x 2^exponent
        mpz_abs(significand, significand);
        // Normalised to 64 bits: a subnormal has trailing zero bits.
        const long shift = 64 - static_cast<long>(mpz_sizeinbase(significand, 2));
        mpz_mul_2exp(significand, significand, static_cast<mp_bitcnt_t>(shift));
        long binaryExponent = exponent - shift + 63;
        std::uint64_t bits = 0;
        mpz_export(&bits, nullptr, -1, sizeof bits, 0, 0, significand);
        mpz_clear(significand);
        if (binaryExponent < -16382) {
            bits >>= -16382 - binaryExponent;
            binaryExponent = -16383;  // biased exponent 0
        }
        parts.biasedExponent = static_cast<std::uint16_t>(binaryExponent + 16383);
        parts.significand = bits;
        return parts;
    }

    // An 18-digit text next to the midpoint above a random 64-bit value.
    std::string nearMidpoint(std::mt19937_64& random) {
        const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
        const long exponent = static_cast<long>(random() % 32000) - 16000;
        mpfr_set_uj_2exp(midpoint_, significand, exponent, MPFR_RNDN);
        mpfr_nextabove(midpoint_);  // at 65 bits: the midpoint at 64
        mpfr_exp_t decimalExponent = 0;
        char* digits = mpfr_get_str(nullptr, &decimalExponent, 10, 18, midpoint_, MPFR_RNDN);
        std::string text = std::string("0.") + digits + "E" + std::to_string(decimalExponent);
        mpfr_free_str(digits);
        return text;
    }

private:
    mpfr_t value_;
    mpfr_t midpoint_;
};

TEST(NumberParse, RoundsAsMpfrDoes) {
    MpfrReference reference;
    std::mt19937_64 random(13);
    int checked = 0;
    for (int round = 0; round < 40000; ++round) {
        std::string text;
        if (round % 2 == 0) {
            text = reference.nearMidpoint(random);
        } else {
            const int digitCount = 1 + static_cast<int>(random() % 18);
            for (int i = 0; i < digitCount; ++i) text += static_cast<char>('0' + random() % 10);
            if (text[0] == '0') text[0] = '7';
            const long long scale = static_cast<long long>(random() % 9880) - 4950;
            const long long decimalExponent = digitCount - 1 + scale;
            if (decimalExponent >= 4933 || decimalExponent <= -4933) continue;
            text += "E" + std::to_string(scale);
        }
        const WideFields expected = reference.read(text);
        const WideFields actual = fieldsOf(textToNumber(text));
        ++checked;
        EXPECT_TRUE(expected.negative == actual.negative && expected.biasedExponent == actual.biasedExponent &&
                    expected.significand == actual.significand)
            << text << " reads as " << hexOf(textToNumber(text)) << ", MPFR gives "
            << hexOf(wideOfFields(expected));
    }
    EXPECT_GT(checked, 30000);
}
#endif

// "." stays the decimal point when the process runs in a German locale,
// where the C library would read "," instead.
TEST(NumberParse, ProcessLocaleDoesNotMatter) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "de_DE") == nullptr) {
        GTEST_SKIP() << "no German locale installed";
    }
    const bool german = std::localeconv()->decimal_point[0] == ',';
    EXPECT_TRUE(readsAs("1.5", exactly(1.5L)));
    EXPECT_TRUE(readsAs("1,5", exactly(1.0L)));
    EXPECT_TRUE(readsAs("-3.5E2", exactly(-350.0L)));
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_TRUE(german);
}

}  // namespace
}  // namespace zins
