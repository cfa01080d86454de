#include "app/plan/ShortestFigure.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "numbers/DecimalDigits.h"
#include "numbers/FigureBits.h"
#include "numbers/NumberTypes.h"

namespace zins {
namespace {

constexpr int kMostDigits = 9;  // every float reads back from 9 significant digits

// 10^-60 .. 10^60, each the double nearest to it.
constexpr double kPowersOfTen[] = {1e-60, 1e-59, 1e-58, 1e-57, 1e-56, 1e-55, 1e-54, 1e-53, 1e-52, 1e-51, 1e-50, 1e-49, 1e-48, 1e-47, 1e-46, 1e-45, 1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44, 1e45, 1e46, 1e47, 1e48, 1e49, 1e50, 1e51, 1e52, 1e53, 1e54, 1e55, 1e56, 1e57, 1e58, 1e59, 1e60};
constexpr int kLeastPower = -60;

double powerOfTen(int k) { return kPowersOfTen[k - kLeastPower]; }

// The exact test: whether whole x 10^power reads back as value, by the C
// library's correctly rounded reading of the text.
bool readsBackExactly(std::uint64_t whole, int power, float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(whole), power);
    return std::strtof(text, nullptr) == value;
}

// The digits of whole (count digits, or one more after a carry), which
// stands for whole x 10^(9 - count - k), without trailing zeros (a whole
// number's own digits with count 9 and k 0); sets
// exponent (the value = 0.digits x 10^exponent) and returns their count.
int digitsOfWhole(std::uint64_t whole, int count, int k, char* digits, int& exponent) {
    // "00" "01" .. "99": two digits a division.
    static constexpr char kPairs[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
        "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
    int zeros = 0;
    while (whole % 10 == 0) {  // whole > 0
        whole /= 10;
        ++zeros;
    }
    char buffer[20];
    int at = 20;
    for (; whole >= 100; whole /= 100) {
        at -= 2;
        std::memcpy(buffer + at, kPairs + 2 * (whole % 100), 2);
    }
    if (whole >= 10) {
        at -= 2;
        std::memcpy(buffer + at, kPairs + 2 * whole, 2);
    } else {
        buffer[--at] = static_cast<char>('0' + whole);
    }
    const int length = 20 - at;
    std::memcpy(digits, buffer + at, static_cast<std::size_t>(length));
    exponent = length + zeros + (kMostDigits - count) - k;
    return length;
}

// The fewest significant digits that read back (no trailing zeros), nearest
// to the value among those, into digits; returns their count and sets
// exponent (value = 0.digits x 10^exponent).
//
// The value and the two ends of its rounding interval (halfway to the floats
// beside it) are exact doubles; scaled by 10^k into [10^8, 10^9) they are
// within a few units in the last place of a double of their exact values.
// For each count of digits the two decimals of that count beside the value
// are tested against the scaled ends; only where one lies closer to an end
// than those roundings could move it does the exact test decide (a decimal
// on an end reads back only to a float with an even significand).
int shortestDigits(float value, char* digits, int& exponent) {
    // A whole number below 2^24 reads back from its own digits and from no
    // shorter ones: the floats beside it are at most 1 away.
    if (value < 16777216.0f && static_cast<float>(static_cast<std::uint32_t>(value)) == value)
        return digitsOfWhole(static_cast<std::uint64_t>(value), kMostDigits, 0, digits, exponent);
    const std::uint32_t bits = bitsOfFigure(value);
    const double here = static_cast<double>(value);
    const double before = static_cast<double>(figureOfBits(bits - 1));  // bits > 0: value > 0
    // Past the largest float the next one would be a unit further on.
    const double after = bits + 1 < 0x7F800000u ? static_cast<double>(figureOfBits(bits + 1))
                                               : here + (here - before);
    // 10^k brings the value into [10^8, 10^9): first from its binary
    // exponent (log10 2 is about 78913 / 2^18), then a step either way.
    const int binaryExponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    int k = 8 - ((binaryExponent * 78913) >> 18);
    double scaled = here * powerOfTen(k);
    while (scaled >= 1e9) scaled = here * powerOfTen(--k);
    while (scaled < 1e8) scaled = here * powerOfTen(++k);
    const double low = (here + before) / 2 * powerOfTen(k);
    const double high = (here + after) / 2 * powerOfTen(k);
    // From 10^-3 to 10^9 (k from 0 to 11) the scaling is exact: the ends
    // have at most 26 significant bits, 5^11 has 26 more. Elsewhere the ends
    // are within a few units in the last place of their exact values.
    const bool exact = k >= 0 && k <= 11;
    const double slack = exact ? 0 : high * 0x1p-48;
    // A decimal on an end reads back only to a float with an even significand.
    const bool endsInside = (bits & 1) == 0;

    // Where each end is exact or lies clear of whole numbers, the whole
    // numbers inside are known: the shortest decimals inside are found by
    // dropping digits while a multiple of 10^dropped stays inside, and the
    // nearest of those to the value is taken. (Whole parts by conversion:
    // the values are positive and below 2^31.)
    const auto lowWhole = static_cast<std::uint64_t>(low);
    const auto highWhole = static_cast<std::uint64_t>(high);
    const double lowFraction = low - static_cast<double>(lowWhole);
    const double highFraction = high - static_cast<double>(highWhole);
    const bool clearOfWholes = (exact || (lowFraction > slack && lowFraction < 1 - slack && highFraction > slack &&
                                          highFraction < 1 - slack));
    const std::uint64_t from = lowFraction == 0 && endsInside ? lowWhole : lowWhole + 1;
    const std::uint64_t to = highFraction == 0 && !endsInside ? highWhole - 1 : highWhole;
    if (clearOfWholes && from <= to) {
        int dropped = 0;
        std::uint64_t first = from;
        std::uint64_t last = to;
        while (dropped < kMostDigits - 1 && (first + 9) / 10 <= last / 10) {
            first = (first + 9) / 10;
            last /= 10;
            ++dropped;
        }
        const double quotient = scaled / powerOfTen(dropped);
        auto nearest = static_cast<std::uint64_t>(quotient);
        const double rest = quotient - static_cast<double>(nearest);
        if (std::fabs(rest - 0.5) > 0x1p-20) {
            if (rest > 0.5) ++nearest;
            if (nearest < first) nearest = first;
            if (nearest > last) nearest = last;
            return digitsOfWhole(nearest, kMostDigits - dropped, k, digits, exponent);
        }
    }

    const auto fits = [&](std::uint64_t candidate, double unit, int unitPower) {
        const double x = static_cast<double>(candidate) * unit;  // exact: below 2^53
        if (x > low + slack && x < high - slack) return true;
        if (x < low - slack || x > high + slack) return false;
        return readsBackExactly(candidate, unitPower - k, value);
    };

    double unit = 1e8;
    for (int count = 1; count <= kMostDigits; ++count, unit /= 10) {
        const int unitPower = kMostDigits - count;
        const double quotient = scaled / unit;
        const auto below = static_cast<std::uint64_t>(quotient);
        const std::uint64_t above = below + 1;
        const bool belowFits = fits(below, unit, unitPower);
        const bool aboveFits = fits(above, unit, unitPower);
        if (!belowFits && !aboveFits) continue;
        bool takeAbove = !belowFits;
        if (belowFits && aboveFits) {
            // The nearer; on a tie the even one. Close to a tie the exact
            // expansion of the value decides.
            const double rest = quotient - static_cast<double>(below);
            if (std::fabs(rest - 0.5) > 0x1p-20) {
                takeAbove = rest > 0.5;
            } else {
                const DecimalDigits expansion = decimalDigitsOf(wide(value));
                int order = 0;  // the digits after the first count against one half
                for (int i = count; i < kDecimalDigitCount && order == 0; ++i) {
                    const char half = i == count ? '5' : '0';
                    order = expansion.digit(i) < half ? -1 : expansion.digit(i) > half ? 1 : 0;
                }
                takeAbove = order > 0 || (order == 0 && below % 2 == 1);
            }
        }
        return digitsOfWhole(takeAbove ? above : below, count, k, digits, exponent);
    }
    // Not reached: nine digits always read back. The exact expansion's nine, then.
    const DecimalDigits expansion = decimalDigitsOf(wide(value));
    for (int i = 0; i < kMostDigits; ++i) digits[i] = expansion.digit(i);
    exponent = expansion.exponent;
    return kMostDigits;
}

std::size_t put(char* out, std::size_t at, const char* text) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out + at, text, length);
    return at + length;
}

}  // namespace

std::size_t writeShortestFigure(float value, char decimalMark, char* out) {
    std::size_t at = 0;
    if (std::isnan(value)) return put(out, 0, "nan");
    if (std::signbit(value)) out[at++] = '-';
    if (std::isinf(value)) return put(out, at, "inf");
    if (value == 0) return put(out, at, "0");

    char digits[kMostDigits];
    int exponent = 0;
    const int count = shortestDigits(std::fabs(value), digits, exponent);
    const int scientific = exponent - 1;  // value = d.ddd x 10^scientific

    // Lengths without the sign: plain d..d[.d..d], 0.0..0d..d or d..d0..0;
    // exponent form d[.d..d]e+XX.
    const int magnitudeDigits = std::abs(scientific) >= 100 ? 3 : 2;
    const int exponentLength = count + (count > 1 ? 1 : 0) + 2 + magnitudeDigits;
    int plainLength = 0;
    if (scientific < 0) {
        plainLength = 2 + (-scientific - 1) + count;
    } else if (count <= scientific + 1) {
        plainLength = scientific + 1;
    } else {
        plainLength = count + 1;
    }

    if (plainLength <= exponentLength) {
        if (scientific < 0) {
            out[at++] = '0';
            out[at++] = decimalMark;
            for (int i = 0; i < -scientific - 1; ++i) out[at++] = '0';
            for (int i = 0; i < count; ++i) out[at++] = digits[i];
        } else if (count <= scientific + 1) {
            // A whole number in the plain form has its length from its
            // integer places, so of the texts of that length the nearest is
            // taken: the float's own digits (it is whole, and below 10^14 here).
            char reversed[16];
            int length = 0;
            for (auto whole = static_cast<std::uint64_t>(std::fabs(value)); whole != 0; whole /= 10)
                reversed[length++] = static_cast<char>('0' + whole % 10);
            while (length > 0) out[at++] = reversed[--length];
        } else {
            for (int i = 0; i < count; ++i) {
                if (i == scientific + 1) out[at++] = decimalMark;
                out[at++] = digits[i];
            }
        }
        return at;
    }
    out[at++] = digits[0];
    if (count > 1) {
        out[at++] = decimalMark;
        for (int i = 1; i < count; ++i) out[at++] = digits[i];
    }
    out[at++] = 'e';
    out[at++] = scientific < 0 ? '-' : '+';
    const int size = std::abs(scientific);
    if (magnitudeDigits == 3) out[at++] = static_cast<char>('0' + size / 100);
    out[at++] = static_cast<char>('0' + size / 10 % 10);
    out[at++] = static_cast<char>('0' + size % 10);
    return at;
}

std::string shortestFigure(float value, char decimalMark) {
    char text[kLongestFigureText];
    return std::string(text, writeShortestFigure(value, decimalMark, text));
}

}  // namespace zins
