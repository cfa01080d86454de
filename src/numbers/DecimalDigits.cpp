#include "numbers/DecimalDigits.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "numbers/BigNatural.h"
#include "numbers/PowersOfFive.h"
#include "numbers/WideFields.h"
#include "program/ProgramEnd.h"

namespace zins {
namespace {

using soft_extended_detail::multiplyWide;

constexpr std::uint64_t kTenToThe17 = 100000000000000000u;
constexpr std::uint64_t kTenToThe18 = 1000000000000000000u;

// 5^0 .. 5^27, all below 2^63.
constexpr std::array<std::uint64_t, 28> kSmallPowersOfFive = [] {
    std::array<std::uint64_t, 28> powers{};
    std::uint64_t power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 5;
    }
    return powers;
}();

// floor(e log10 2), log10 2 to 46 bits: exact from -16509 to 16384, which
// holds every binary exponent of the format.
int floorLog10OfPowerOfTwo(int e) { return static_cast<int>((std::int64_t{e} * 21183102754682) >> 46); }

// A value x 10^s as a whole number and the first 64 bits of its fraction.
struct Scaled {
    std::uint64_t whole;
    std::uint64_t fraction;
};

// significand x 2^q x 10^s, for a significand with its top bit set and s
// from the table's range, whole below 2^61: 5^s to 128 bits (the table's
// entry times an exact 5^r, the product cut to 128 bits), times the
// significand in full. The relative error stays below 2^-126, so below
// 2^-65 of the whole number's last unit: the true value lies within two
// units of the last bit of the fraction given.
Scaled scaled(std::uint64_t significand, int q, int s) {
    if (s < powers_of_five::kLowestScale || s > powers_of_five::kHighestScale) {
        failProgram("decimalDigitsOf: Zehnerpotenz außerhalb der Tabelle");
    }
    const int multiple = (s - powers_of_five::kFirstMultiple * powers_of_five::kStep) / powers_of_five::kStep +
                         powers_of_five::kFirstMultiple;
    const int r = s - multiple * powers_of_five::kStep;
    const powers_of_five::Power& base =
        powers_of_five::kTable[static_cast<std::size_t>(multiple - powers_of_five::kFirstMultiple)];
    std::uint64_t high = base.high, low = base.low;
    int exponent = base.exponent;
    if (r != 0) {
        std::uint64_t lowHigh = 0, lowLow = 0, highHigh = 0, highLow = 0;
        multiplyWide(low, kSmallPowersOfFive[static_cast<std::size_t>(r)], lowHigh, lowLow);
        multiplyWide(high, kSmallPowersOfFive[static_cast<std::size_t>(r)], highHigh, highLow);
        const std::uint64_t middle = highLow + lowHigh;
        const std::uint64_t top = highHigh + (middle < highLow ? 1 : 0);
        const int shift = std::countl_zero(top);  // top is not 0: high >= 2^63, 5^r >= 5
        high = shift == 0 ? top : (top << shift) | (middle >> (64 - shift));
        low = shift == 0 ? middle : (middle << shift) | (lowLow >> (64 - shift));
        exponent += 64 - shift;
    }
    // significand x (high, low): 192 bits.
    std::uint64_t aHigh = 0, aLow = 0, bHigh = 0, bLow = 0;
    multiplyWide(significand, low, aHigh, aLow);
    multiplyWide(significand, high, bHigh, bLow);
    const std::uint64_t z1 = aHigh + bLow;
    const std::uint64_t z2 = bHigh + (z1 < aHigh ? 1 : 0);
    // The product has 129 to 135 fraction bits: the whole number lies in z2.
    const int below = -(q + s + exponent) - 128;
    if (below < 1 || below > 7) failProgram("decimalDigitsOf: Verschiebung außerhalb von 1..7 Bits");
    return {z2 >> below, (z2 << (64 - below)) | (z1 >> below)};
}

// Whether significand x 2^q x 10^s lies exactly halfway between two whole
// numbers: 2 x that is odd, that is significand x 5^s x 2^(q + s + 1) with
// the significand's own factors of two taken into q.
bool isHalfway(std::uint64_t significand, int q, int s) {
    const int zeros = std::countr_zero(significand);
    const std::uint64_t odd = significand >> zeros;
    if (q + zeros + s + 1 != 0) return false;
    return s >= 0 || (-s < static_cast<int>(kSmallPowersOfFive.size()) &&
                      odd % kSmallPowersOfFive[static_cast<std::size_t>(-s)] == 0);
}

// The eight digits of a number below 10^8 as eight characters in one word,
// the first in the lowest byte: split into halves of four, quarters of two
// and single digits, all lanes at once (n / 100 = n x 10486 >> 20 for n
// below 10^4, n / 10 = n x 103 >> 10 for n below 100).
std::uint64_t eightDigits(std::uint32_t value) {
    const std::uint64_t fours = value / 10000 | std::uint64_t{value % 10000} << 32;
    const std::uint64_t hundreds = (fours * 10486 >> 20) & 0x0000007F0000007Fu;
    const std::uint64_t twos = hundreds | (fours - hundreds * 100) << 16;
    const std::uint64_t tens = (twos * 103 >> 10) & 0x000F000F000F000Fu;
    const std::uint64_t ones = tens | (twos - tens * 10) << 8;
    return ones + 0x3030303030303030u;  // '0' in every byte
}

// The 18 digits of a whole number below 10^18: two, then twice eight, side
// by side.
void writeDigits(std::uint64_t value, char* out) {
    static_assert(std::endian::native == std::endian::little, "eightDigits puts the first digit in the lowest byte");
    const auto first = static_cast<std::uint32_t>(value / 10000000000000000u);
    const std::uint64_t rest = value % 10000000000000000u;
    out[0] = static_cast<char>('0' + first / 10);
    out[1] = static_cast<char>('0' + first % 10);
    const std::uint32_t halves[2] = {static_cast<std::uint32_t>(rest / 100000000u),
                                     static_cast<std::uint32_t>(rest % 100000000u)};
    for (int i = 0; i < 2; ++i) {
        const std::uint64_t eight = eightDigits(halves[i]);
        std::memcpy(out + 2 + 8 * i, &eight, sizeof eight);
    }
}

// The 18 digits of a finite non-zero value into result; false where the
// rounding is left in doubt and only the exact expansion can tell.
bool quickSignificand(const WideFields& parts, DecimalSignificand& result) {
    // magnitude = significand x 2^q, the significand's top bit set (a
    // subnormal's moves up), so magnitude lies in [2^leading, 2^(leading + 1)).
    const int zeros = std::countl_zero(parts.significand);
    const std::uint64_t significand = parts.significand << zeros;
    const int leading = parts.exponent() - zeros;
    const int q = leading - 63;

    // 10^(E - 1) <= 2^leading < 10^E, so magnitude x 10^(18 - E) lies in
    // [10^17, 2 x 10^18): 18 whole digits, or 19 when the magnitude reached 10^E.
    const int estimate = floorLog10OfPowerOfTwo(leading) + 1;
    const int s = kDecimalDigitCount - estimate;
    const Scaled y = scaled(significand, q, s);

    // Rounding to nearest, ties to even, needs only to know on which side of
    // the half the exact rest lies; where the approximation cannot tell, an
    // exact halfway value is recognised by its factors, and anything else
    // (no float, and hardly any other value, comes so near) goes the exact way.
    constexpr std::uint64_t kDoubt = 16;  // units of 2^-64, well above the two of the error
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    std::uint64_t digits = y.whole;
    int exactScale = s;
    bool roundUp = false;
    bool inDoubt = false;
    result.exponent = estimate;
    if (y.whole >= kTenToThe18) {
        digits = y.whole / 10;
        const std::uint64_t last = y.whole % 10;
        ++result.exponent;
        exactScale = s - 1;
        inDoubt = (last == 5 && y.fraction < kDoubt) || (last == 4 && y.fraction > ~kDoubt);
        roundUp = last >= 5;
    } else {
        inDoubt = y.fraction - (kHalf - kDoubt) <= 2 * kDoubt;
        roundUp = y.fraction >= kHalf;
    }
    if (inDoubt) {
        if (!isHalfway(significand, q, exactScale)) return false;
        roundUp = digits % 2 == 1;
    }
    if (roundUp && ++digits == kTenToThe18) {
        digits = kTenToThe17;
        ++result.exponent;
    }
    result.digits = digits;
    return true;
}

// The expansion from the value's parts, taken apart by whichever way is
// quicker for the caller's type; value() gives the Wide for the exact way.
template <typename ValueOf>
DecimalSignificand significandOfParts(const WideFields& parts, ValueOf value) {
    if (parts.kind() == WideKind::Infinite || parts.kind() == WideKind::NaN) {
        failProgram("decimalDigitsOf: Wert nicht endlich");
    }
    DecimalSignificand result;
    if (parts.kind() != WideKind::Zero && !quickSignificand(parts, result)) {
        const DecimalDigits exact = exactDecimalDigitsOf(value());
        result.digits = 0;
        for (const char d : exact.digits) result.digits = result.digits * 10 + static_cast<std::uint64_t>(d - '0');
        result.exponent = exact.exponent;
    }
    return result;
}

DecimalDigits digitsOf(const DecimalSignificand& significand) {
    DecimalDigits result;
    result.exponent = significand.exponent;
    writeDigits(significand.digits, result.digits.data());
    return result;
}

}  // namespace

DecimalSignificand decimalSignificandOf(Wide value) {
    return significandOfParts(fieldsOf(value), [value] { return value; });
}

DecimalSignificand decimalSignificandOfFigure(float value) {
    return significandOfParts(fieldsOf(value), [value] { return wide(value); });
}

DecimalDigits decimalDigitsOf(Wide value) { return digitsOf(decimalSignificandOf(value)); }

DecimalDigits decimalDigitsOfFigure(float value) { return digitsOf(decimalSignificandOfFigure(value)); }

DecimalDigits exactDecimalDigitsOf(Wide value) {
    if (!isFinite(value)) failProgram("exactDecimalDigitsOf: Wert nicht endlich");
    DecimalDigits result;
    const WideFields parts = fieldsOf(value);
    if (parts.kind() == WideKind::Zero) {
        result.digits.fill('0');
        result.exponent = 1;
        return result;
    }
    // magnitude = significand x 2^e: a whole number for e >= 0, and
    // significand x 5^-e / 10^-e below; the whole number's decimal digits,
    // then the power of ten.
    const int binaryExponent = parts.exponent() - 63;
    BigNatural whole(parts.significand);
    int tenths = 0;  // the magnitude is whole / 10^tenths
    if (binaryExponent >= 0) {
        whole.shiftLeft(binaryExponent);
    } else {
        whole.multiplyByPowerOfFive(-binaryExponent);
        tenths = -binaryExponent;
    }
    const std::string text = whole.decimalDigits();
    result.exponent = static_cast<int>(text.size()) - tenths;
    for (int i = 0; i < kDecimalDigitCount; ++i) {
        result.digits[static_cast<std::size_t>(i)] =
            static_cast<std::size_t>(i) < text.size() ? text[static_cast<std::size_t>(i)] : '0';
    }
    const int next = text.size() > kDecimalDigitCount ? text[kDecimalDigitCount] - '0' : 0;
    const bool sticky = text.size() > kDecimalDigitCount + 1 &&
                        text.find_first_not_of('0', kDecimalDigitCount + 1) != std::string::npos;
    // Ties to even: digit 19 decides, a 5 with nothing behind it only for an odd digit 18.
    const int last = result.digits[kDecimalDigitCount - 1] - '0';
    if (next < 5 || (next == 5 && !sticky && last % 2 == 0)) return result;
    for (int i = kDecimalDigitCount - 1; i >= 0; --i) {
        char& d = result.digits[static_cast<std::size_t>(i)];
        if (d != '9') {
            ++d;
            return result;
        }
        d = '0';
    }
    // 999...9 rounded up: 0.1 x 10^(exponent + 1).
    result.digits[0] = '1';
    ++result.exponent;
    return result;
}

}  // namespace zins
