#include "screen/NumberFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <optional>

#include "screen/DecimalDigits.h"
#include "screen/device/ProgramEnd.h"

namespace zins {
namespace {

// 10^0 .. 10^18, exact in a 64-bit significand.
constexpr std::array<std::uint64_t, kDecimalDigitCount + 1> kPowersOfTen = [] {
    std::array<std::uint64_t, kDecimalDigitCount + 1> powers{};
    std::uint64_t power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// The magnitude of a value as a whole number, if it is one below 2^64:
// read from its fields, so that it needs no conversion of the format.
std::optional<std::uint64_t> wholeMagnitude(Wide value) {
    const SoftExtended::Parts parts = fieldsOf(value);
    if (parts.biasedExponent == 0) return parts.significand == 0 ? std::optional<std::uint64_t>(0) : std::nullopt;
    const int exponent = parts.biasedExponent - SoftExtended::kExponentBias;
    if (exponent < 0 || exponent > 63) return std::nullopt;
    const int fractionBits = 63 - exponent;
    if (fractionBits > 0 && (parts.significand & ((std::uint64_t{1} << fractionBits) - 1)) != 0) return std::nullopt;
    return parts.significand >> fractionBits;
}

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

}  // namespace

std::string formatPlain(Wide value, int significantDigits) {
    if (significantDigits < 1 || significantDigits > kDecimalDigitCount) {
        failProgram("formatPlain: significant digits out of range: " +
                    std::to_string(significantDigits));
    }
    if (value == 0) return " 0 ";  // -0 too
    const char sign = signBit(value) && !isNaN(value) ? '-' : ' ';
    if (!isFinite(value)) return sign + nonFiniteText(magnitude(value)) + ' ';

    // A whole number of at most N digits prints as itself: the expansion and
    // the rounding below would give the same. The running rows of the
    // schedules print such numbers all the time.
    const std::optional<std::uint64_t> whole = wholeMagnitude(value);
    if (whole && *whole < kPowersOfTen[static_cast<std::size_t>(significantDigits)]) {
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

Wide truncateNumber(Wide value) { return truncated(value); }

Wide floorNumber(Wide value) { return floored(value); }

}  // namespace zins
