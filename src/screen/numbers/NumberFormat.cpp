#include "screen/numbers/NumberFormat.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <optional>

#include "screen/numbers/DecimalDigits.h"
#include "screen/numbers/WideFields.h"
#include "screen/device/ProgramEnd.h"

namespace zins {
namespace {

// 10^0 .. 10^18 as integers.
constexpr std::array<std::uint64_t, kDecimalDigitCount + 1> kIntegerPowersOfTen = [] {
    std::array<std::uint64_t, kDecimalDigitCount + 1> powers{};
    std::uint64_t power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// Adds one unit in the last place of a digit string; a carry out of the first
// digit puts a "1" in front. Returns whether it did.
bool incrementDigits(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// The name of an infinite or NaN value; NaN carries no sign.
std::string nonFiniteText(Wide value) {
    if (isNaN(value)) return "NaN";
    return signBit(value) ? "-Inf" : "Inf";
}

// The parts of a NumberMask.
struct MaskParts {
    std::string_view prefix;
    int integerPositions = 0;  // p
    bool hasPoint = false;
    int decimals = 0;          // d
    std::string_view suffix;

    std::size_t width() const {
        return static_cast<std::size_t>(integerPositions + decimals + (hasPoint ? 1 : 0));
    }
};

// The field starts at the first "#" and takes the "#" that follow, a "." right
// after them and the "#" after the point; everything behind is the suffix,
// copied as it stands (even a further "#").
MaskParts splitMask(std::string_view mask) {
    const std::size_t first = mask.find('#');
    if (first == std::string_view::npos) failProgram("formatMasked: mask without \"#\"");

    MaskParts parts;
    parts.prefix = mask.substr(0, first);
    std::size_t at = first;
    while (at < mask.size() && mask[at] == '#') {
        ++parts.integerPositions;
        ++at;
    }
    if (at < mask.size() && mask[at] == '.') {
        parts.hasPoint = true;
        ++at;
        while (at < mask.size() && mask[at] == '#') {
            ++parts.decimals;
            ++at;
        }
    }
    parts.suffix = mask.substr(at);
    return parts;
}

// The magnitude of a finite non-zero value as an integer when it is a whole number
// below 10^significantDigits, read off its significand.
std::optional<std::uint64_t> smallWholeNumber(const WideFields& parts, int significantDigits) {
    // Below 10^18 < 2^63 the exponent is at most 62; below 1 nothing is whole.
    if (parts.exponent() < 0 || parts.exponent() > 62) return std::nullopt;
    const int fractionBits = 63 - parts.exponent();
    if ((parts.significand & ((std::uint64_t{1} << fractionBits) - 1)) != 0) return std::nullopt;
    const std::uint64_t whole = parts.significand >> fractionBits;
    if (whole >= kIntegerPowersOfTen[static_cast<std::size_t>(significantDigits)]) return std::nullopt;
    return whole;
}

}  // namespace

namespace {

// The plain format of value, whose parts are given: taken apart once, by
// whichever way is quicker for the caller's type.
std::string plainText(const WideFields& parts, Wide value, int significantDigits) {
    if (significantDigits < 1 || significantDigits > kDecimalDigitCount) {
        failProgram("formatPlain: significant digits out of range: " +
                    std::to_string(significantDigits));
    }
    // Told apart by the bits alone: the running rows print numbers all the time.
    if (parts.kind() == WideKind::Zero) return " 0 ";  // -0 too
    if (parts.kind() == WideKind::NaN) return " NaN ";
    const char sign = parts.negative ? '-' : ' ';
    if (parts.kind() == WideKind::Infinite) return parts.negative ? "-Inf " : " Inf ";

    // A whole number of at most N digits prints as itself: the expansion and
    // the rounding below would give the same.
    if (const auto whole = smallWholeNumber(parts, significantDigits)) {
        char buffer[24];
        buffer[0] = sign;
        const auto [end, error] = std::to_chars(buffer + 1, buffer + sizeof buffer - 1, *whole);
        *end = ' ';
        return std::string(buffer, end + 1);
    }

    const DecimalDigits expansion = decimalDigitsOf(value);
    const std::size_t n = static_cast<std::size_t>(significantDigits);
    std::string digits(expansion.digits.begin(), expansion.digits.begin() + static_cast<std::ptrdiff_t>(n));
    int exponent = expansion.exponent;

    // Digit N + 1 decides, so halves round away from zero. A carry out of the
    // first digit gives 1000..., one digit too many, and a higher exponent.
    const bool roundUp = expansion.digit(significantDigits) >= '5';
    if (roundUp && incrementDigits(digits)) {
        digits.resize(n);
        ++exponent;
    }
    digits.erase(digits.find_last_not_of('0') + 1);

    const int k = static_cast<int>(digits.size());
    const int fractionDigits = k - exponent;
    std::string text(1, sign);
    if (exponent >= k && exponent <= significantDigits) {
        text += digits;
        text.append(static_cast<std::size_t>(exponent - k), '0');
    } else if (exponent < k && fractionDigits <= significantDigits) {
        if (exponent > 0) {
            text += digits.substr(0, static_cast<std::size_t>(exponent));
            text += '.';
            text += digits.substr(static_cast<std::size_t>(exponent));
        } else {
            // No zero before the point: .05, not 0.05.
            text += '.';
            text.append(static_cast<std::size_t>(-exponent), '0');
            text += digits;
        }
    } else {
        text += digits[0];
        if (k > 1) {
            text += '.';
            text += digits.substr(1);
        }
        const int power = exponent - 1;
        text += power < 0 ? "E-" : "E+";
        text += std::to_string(power < 0 ? -power : power);
    }
    text += ' ';
    return text;
}

}  // namespace

std::string formatPlain(Wide value, int significantDigits) {
    return plainText(fieldsOf(value), value, significantDigits);
}

std::string formatPlainFigure(float value, int significantDigits) {
    return plainText(fieldsOf(value), wide(value), significantDigits);
}

namespace {

// 10^0 .. 10^19, all below 2^64.
constexpr std::array<std::uint64_t, 20> kPowersOfTen64 = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// 10^0 .. 10^38 in Wide: exact up to 10^27, then each ten times the one
// before (at most 11 roundings), and their reciprocals, one rounding more.
const std::array<Wide, 39> kWidePowersOfTen = [] {
    std::array<Wide, 39> powers{};
    for (std::size_t i = 0; i < powers.size(); ++i)
        powers[i] = i < kPowersOfTen64.size() ? Wide(kPowersOfTen64[i]) : powers[i - 1] * 10;
    return powers;
}();
const std::array<Wide, 39> kWideTenths = [] {
    std::array<Wide, 39> tenths{};
    for (std::size_t i = 0; i < tenths.size(); ++i) tenths[i] = 1 / kWidePowersOfTen[i];
    return tenths;
}();

// The decimal digits of a whole number from 1 below 2^(binaryExponent + 1):
// the count from the binary exponent (log10 2 ~ 1233 / 4096), one more where
// the number reaches the next power of ten.
int digitCount(std::uint64_t whole, int binaryExponent) {
    int digits = (binaryExponent + 1) * 1233 >> 12;
    if (digits < 20 && whole >= kPowersOfTen64[static_cast<std::size_t>(digits)]) ++digits;
    return digits == 0 ? 1 : digits;
}

// The exponent form's length: the sign place, the first digit, a point and
// the others when there are, "E+", the power and a blank.
int exponentFormWidth(std::uint64_t rounded, int significantDigits, int power) {
    int k = significantDigits;
    while (k > 1 && rounded % 10 == 0) rounded /= 10, --k;
    return 5 + (power >= 10 ? 2 : 1) + (k > 1 ? k : 0);
}

// A whole number from 10^N below 2^64, exactly as the format rounds it: to
// 18 digits with ties to even, then half up at digit N + 1.
int wideWholeWidth(std::uint64_t whole, int binaryExponent, int significantDigits) {
    int digits = digitCount(whole, binaryExponent);
    std::uint64_t eighteen = 0;
    if (digits > kDecimalDigitCount) {
        const std::uint64_t unit = kPowersOfTen64[static_cast<std::size_t>(digits - kDecimalDigitCount)];
        eighteen = whole / unit;
        const std::uint64_t rest = whole % unit;
        if (rest > unit / 2 || (rest == unit / 2 && eighteen % 2 == 1)) ++eighteen;
        if (eighteen == kPowersOfTen64[kDecimalDigitCount]) eighteen /= 10, ++digits;
    } else {
        eighteen = whole * kPowersOfTen64[static_cast<std::size_t>(kDecimalDigitCount - digits)];
    }
    const auto n = static_cast<std::size_t>(significantDigits);
    std::uint64_t rounded = eighteen / kPowersOfTen64[kDecimalDigitCount - n];
    if (eighteen / kPowersOfTen64[kDecimalDigitCount - n - 1] % 10 >= 5) ++rounded;
    if (rounded == kPowersOfTen64[n]) rounded /= 10, ++digits;
    return exponentFormWidth(rounded, significantDigits, digits - 1);
}

// A whole number from 2^64 on, from its leading N digits estimated in Wide:
// magnitude x 10^-(D - N), within 14 roundings of 2^-64 (less than 10^-3
// units of the last digit for N up to 15), and less than 5 x 10^-4 units
// from the value the 18-digit rounding leaves.
// Where that leaves the rounding in doubt (a fraction within 2^-8 of 0, 1/2
// or 1) or the digit count near a power of ten: nothing.
std::optional<int> largeWholeWidth(float magnitude, int binaryExponent, int significantDigits) {
    const Wide x = wide(magnitude);
    int digits = (binaryExponent + 1) * 1233 >> 12;
    if (digits >= static_cast<int>(kWidePowersOfTen.size())) return std::nullopt;
    const Wide power = kWidePowersOfTen[static_cast<std::size_t>(digits)];
    if (x >= power) ++digits;
    const Wide nearness = power / Wide(std::uint64_t{1} << 40);
    if (x - power < nearness && power - x < nearness) return std::nullopt;
    if (digits - significantDigits >= static_cast<int>(kWideTenths.size())) return std::nullopt;
    const Wide leading = x * kWideTenths[static_cast<std::size_t>(digits - significantDigits)];
    const WideFields parts = fieldsOf(leading);
    if (parts.kind() != WideKind::Finite || parts.exponent() < 0 || parts.exponent() > 56) return std::nullopt;
    const int fractionBits = 63 - parts.exponent();
    const std::uint64_t whole = parts.significand >> fractionBits;
    const std::uint64_t fraction = parts.significand & ((std::uint64_t{1} << fractionBits) - 1);
    const std::uint64_t one = std::uint64_t{1} << fractionBits;
    const std::uint64_t doubt = one >> 8;
    const std::uint64_t half = one / 2;
    if (fraction < doubt || fraction > one - doubt || (fraction > half - doubt && fraction < half + doubt))
        return std::nullopt;
    const auto n = static_cast<std::size_t>(significantDigits);
    if (whole < kPowersOfTen64[n - 1] || whole >= kPowersOfTen64[n] - 1) return std::nullopt;
    return exponentFormWidth(whole + (fraction > half ? 1 : 0), significantDigits, digits - 1);
}

// A fraction from 1 to below 10^N (N up to 12), M x 2^-shift with M below
// 2^24: the N-digit rounding from M x 10^(N - D) in integers, the N + 1st
// digit deciding half up. Where the rest lies within 2^-20 of a half, the
// 18-digit rounding before it could tip it: nothing.
std::optional<int> fractionWidth(std::uint64_t significand, int shift, int intDigits, int significantDigits) {
    const int decimals = significantDigits - intDigits;
    if (decimals < 0) return std::nullopt;
    const std::uint64_t scaled = significand * kPowersOfTen64[static_cast<std::size_t>(decimals)];
    std::uint64_t rounded = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const std::uint64_t doubt = shift > 20 ? std::uint64_t{1} << (shift - 20) : 1;
    if (rest + doubt > half && rest < half + doubt) return std::nullopt;
    if (rest >= half) ++rounded;
    int digits = intDigits;
    if (rounded == kPowersOfTen64[static_cast<std::size_t>(significantDigits)]) return std::nullopt;  // a carry
    // rounded holds N digits, intDigits of them before the point; the
    // fraction's trailing zeros go.
    int fractionDigits = decimals;
    while (fractionDigits > 0 && rounded % 10 == 0) rounded /= 10, --fractionDigits;
    return 1 + digits + (fractionDigits > 0 ? 1 + fractionDigits : 0) + 1;
}

// The length of the plain format of a finite non-zero value, from its decimal
// expansion as plainText rounds and lays it out, without the text.
int plainLengthOf(Wide value, int significantDigits) {
    const DecimalDigits expansion = decimalDigitsOf(value);
    const auto n = static_cast<std::size_t>(significantDigits);
    std::array<char, kDecimalDigitCount> digits = expansion.digits;
    int exponent = expansion.exponent;
    if (expansion.digit(significantDigits) >= '5') {
        std::size_t i = n;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) {
            digits[0] = '1';  // 999... rounded up: 1000..., one place higher
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    }
    int k = significantDigits;
    while (k > 1 && digits[static_cast<std::size_t>(k - 1)] == '0') --k;
    if (k == 1 && digits[0] == '0') k = 0;
    if (exponent >= k && exponent <= significantDigits) return 1 + exponent + 1;
    if (exponent < k && k - exponent <= significantDigits) return exponent > 0 ? k + 3 : k - exponent + 3;
    const int power = exponent - 1 < 0 ? 1 - exponent : exponent - 1;
    return 5 + (power >= 1000 ? 4 : power >= 100 ? 3 : power >= 10 ? 2 : 1) + (k > 1 ? k : 0);
}

}  // namespace

std::optional<int> plainFigureWidth(float value, int significantDigits) {
    // binary32 bits straight away: the schedules ask this once a figure a month.
    const auto bits = bitsOfFigure(value);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    const std::uint32_t fraction = bits & 0x7FFFFF;
    if (exponent == -127 && fraction == 0) return 3;  // " 0 ", also -0
    if (exponent == 128) return 5;                     // " Inf ", "-Inf ", " NaN "
    if (significantDigits < 1 || significantDigits > kDecimalDigitCount) return std::nullopt;
    // A fraction (below 1, subnormals too) from its expansion.
    if (exponent < 0) return plainLengthOf(wide(value), significantDigits);
    const std::uint64_t significand = std::uint64_t{fraction} | (std::uint64_t{1} << 23);
    if (exponent >= 64) {
        const auto width = significantDigits <= 15 ? largeWholeWidth(std::fabs(value), exponent, significantDigits)
                                                   : std::nullopt;
        return width ? *width : plainLengthOf(wide(value), significantDigits);
    }
    std::uint64_t whole = 0;
    if (exponent < 23) {
        if ((significand & ((std::uint64_t{1} << (23 - exponent)) - 1)) != 0) {
            const std::uint64_t integer = significand >> (23 - exponent);
            const auto width = significantDigits <= 12
                                   ? fractionWidth(significand, 23 - exponent, digitCount(integer, exponent), significantDigits)
                                   : std::nullopt;
            return width ? *width : plainLengthOf(wide(value), significantDigits);
        }
        whole = significand >> (23 - exponent);
    } else {
        whole = significand << (exponent - 23);
    }
    if (whole >= kIntegerPowersOfTen[static_cast<std::size_t>(significantDigits)]) {
        if (significantDigits >= kDecimalDigitCount) return plainLengthOf(wide(value), significantDigits);
        return wideWholeWidth(whole, exponent, significantDigits);
    }
    return digitCount(whole, exponent) + 2;  // the sign place and the blank behind
}

std::string formatMasked(std::string_view mask, Wide value) {
    const MaskParts parts = splitMask(mask);
    const std::size_t width = parts.width();

    std::string field;
    if (!isFinite(value)) {
        field = nonFiniteText(value);
    } else {
        // The sign is taken before rounding: -0.004 stays negative as "-0.00".
        // Negative zero is zero and gets no "-".
        const bool negative = value < 0;
        const DecimalDigits expansion = decimalDigitsOf(value);
        const long long integerDigits = expansion.exponent > 0 ? expansion.exponent : 0;

        // The integer digits (zeros past the 18th digit), then d decimals; the
        // first dropped digit decides, half away from zero.
        std::string digits;
        digits.reserve(static_cast<std::size_t>(integerDigits + parts.decimals + 1));
        for (long long i = 0; i < integerDigits; ++i) digits += expansion.digit(i);
        for (int i = 0; i < parts.decimals; ++i) {
            digits += expansion.digit(static_cast<long long>(expansion.exponent) + i);
        }
        if (expansion.digit(static_cast<long long>(expansion.exponent) + parts.decimals) >= '5') {
            incrementDigits(digits);
        }

        const std::size_t decimalsAt = digits.size() - static_cast<std::size_t>(parts.decimals);
        std::string integerPart = digits.substr(0, decimalsAt);
        integerPart.erase(0, integerPart.find_first_not_of('0'));
        // Below 1 after rounding (zero included): a single "0" before the point.
        if (integerPart.empty()) integerPart = "0";

        if (negative) field += '-';
        field += integerPart;
        if (parts.hasPoint) field += '.';
        field += digits.substr(decimalsAt);
    }

    // Too wide for the field, whether from its integer digits, a rounding
    // carry or the "-" of a negative value: the field grows to the left and
    // "%" is written once in front of it. Otherwise blanks fill it on the left.
    std::string text(parts.prefix);
    if (field.size() > width) {
        text += '%';
    } else {
        text.append(width - field.size(), ' ');
    }
    text += field;
    text += parts.suffix;
    return text;
}

// Both roundings clear the significand's fraction bits; the x87 rounding mode
// is never switched.
Wide truncateNumber(Wide value) {
    const WideFields parts = fieldsOf(value);
    if (parts.kind() != WideKind::Finite || parts.exponent() >= 63) return value;
    if (parts.exponent() < 0) return wideOf(parts.negative, 0, 0);
    const std::uint64_t fractionMask = (std::uint64_t{1} << (63 - parts.exponent())) - 1;
    return wideOf(parts.negative, parts.exponent(), parts.significand & ~fractionMask);
}

float truncateFigure(float value) {
    // binary32: 23 fraction bits below the leading one, exponent biased by 127.
    const auto bits = bitsOfFigure(value);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    if (exponent >= 23) return value;  // whole already, infinite or NaN
    if (exponent < 0) return figureOfBits(bits & 0x80000000u);
    return figureOfBits(bits & ~((std::uint32_t{1} << (23 - exponent)) - 1));
}

Wide floorNumber(Wide value) {
    const Wide whole = truncateNumber(value);
    // Below zero a cut-off fraction makes the next lower whole number; that is
    // exact, as a value with a fraction is below 2^63.
    return whole != value && value < 0 ? whole - Wide(1) : whole;
}

}  // namespace zins
