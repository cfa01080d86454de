#include "numbers/NumberFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "numbers/DecimalDigits.h"
#include "numbers/FigureBits.h"
#include "numbers/WideFields.h"
#include "program/ProgramEnd.h"

namespace zins {
namespace {

__extension__ typedef unsigned __int128 Wide128;

// 10^0 .. 10^38, all below 2^128, exact: the whole powers of ten. The
// quick lengths' powers (kCutPowersOfTen below) reach beyond them in both
// directions, cut to 64 bits.
constexpr std::array<Wide128, 39> kPowersOfTen = [] {
    std::array<Wide128, 39> powers{};
    Wide128 power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// 10^e for e up to 19, below 2^64.
constexpr std::uint64_t powerOfTen64(int e) { return static_cast<std::uint64_t>(kPowersOfTen[static_cast<std::size_t>(e)]); }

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
    if (first == std::string_view::npos) failProgram("formatMasked: Maske ohne \"#\"");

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
    if (whole >= powerOfTen64(significantDigits)) return std::nullopt;
    return whole;
}

// The N digits of a finite value from 1 below 2^128 (but not a whole number
// below 10^N), rounded half up at digit N + 1, from its exact value, a whole
// number and a fraction of significand x 2^-shift, in 128-bit integers: the
// running rows' figures take this way every month. The 18-digit rounding
// before could tip that only where the rest lies within 10^(N-18) units of a
// half but not on it: nothing there, nor for a carry to 10^N.
struct RoundedDigits {
    std::uint64_t digits = 0;  // N digits
    int exponent = 0;          // E, the digits before the point
};

// 10^e (e up to 38) in Wide, from its two 64-bit halves: exact up to 10^27,
// within one rounding of 2^-64 beyond.
Wide widePowerOfTen(int e) {
    const Wide128 power = kPowersOfTen[static_cast<std::size_t>(e)];
    const Wide twoTo64 = Wide(std::uint64_t{1} << 63) * 2;
    return Wide(static_cast<std::uint64_t>(power >> 64)) * twoTo64 + Wide(static_cast<std::uint64_t>(power));
}

// The N digits (N up to 15) of a whole number from 2^63 on with E digits,
// estimated in Wide as magnitude / 10^(E-N): within 2^-9 units of digit N,
// and within 10^(N-18) units of what the 18-digit rounding leaves. Nothing
// where that leaves the rounding in doubt: a rest within 2^-7 of 0, 1/2 or 1.
std::optional<std::uint64_t> estimatedDigits(const WideFields& parts, int exponent, int significantDigits) {
    const Wide scaled = wideOf(false, parts.exponent(), parts.significand) / widePowerOfTen(exponent - significantDigits);
    const WideFields leading = fieldsOf(scaled);
    if (leading.kind() != WideKind::Finite || leading.exponent() < 0 || leading.exponent() > 56) return std::nullopt;
    const int fractionBits = 63 - leading.exponent();
    const std::uint64_t one = std::uint64_t{1} << fractionBits;
    const std::uint64_t fraction = leading.significand & (one - 1);
    const std::uint64_t doubt = one >> 7;
    const std::uint64_t half = one / 2;
    if (fraction < doubt || fraction > one - doubt || (fraction > half - doubt && fraction < half + doubt))
        return std::nullopt;
    const std::uint64_t digits = (leading.significand >> fractionBits) + (fraction > half ? 1 : 0);
    if (digits < powerOfTen64(significantDigits - 1) || digits >= powerOfTen64(significantDigits)) return std::nullopt;
    return digits;
}
std::optional<RoundedDigits> roundedDigits(const WideFields& parts, int significantDigits) {
    if (parts.exponent() < 0 || parts.exponent() > 127 || significantDigits >= kDecimalDigitCount) return std::nullopt;
    const int shift = parts.exponent() < 63 ? 63 - parts.exponent() : 0;
    const Wide128 integer = shift > 0 ? Wide128{parts.significand >> shift}
                                      : Wide128{parts.significand} << (parts.exponent() - 63);
    const std::uint64_t fraction = shift > 0 ? parts.significand & ((std::uint64_t{1} << shift) - 1) : 0;
    // The digit count from the bit length b (log10 2 ~ 1233 / 4096), one
    // more where the number reaches the next power of ten.
    const auto high = static_cast<std::uint64_t>(integer >> 64);
    const int bits = high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(static_cast<std::uint64_t>(integer));
    int exponent = ((bits - 1) * 1233 >> 12) + 1;
    if (exponent < 39 && integer >= kPowersOfTen[static_cast<std::size_t>(exponent)]) ++exponent;
    // The digits and the rest in units of 2^-shift, with the unit of digit N.
    std::uint64_t digits = 0;
    Wide128 rest = 0;
    Wide128 unit = 0;
    if (exponent <= significantDigits) {
        const Wide128 scaled = Wide128{parts.significand} * powerOfTen64(significantDigits - exponent);
        unit = Wide128{1} << shift;
        digits = static_cast<std::uint64_t>(scaled >> shift);
        rest = scaled & (unit - 1);
    } else {
        const Wide128 power = kPowersOfTen[static_cast<std::size_t>(exponent - significantDigits)];
        unit = power << shift;
        if (shift == 0 && significantDigits <= 15) {
            if (const auto estimated = estimatedDigits(parts, exponent, significantDigits)) {
                return RoundedDigits{*estimated, exponent};
            }
        }
        // Below 2^64 in 64 bits: the quicker division.
        const Wide128 quotient = shift > 0 ? Wide128{static_cast<std::uint64_t>(integer) / static_cast<std::uint64_t>(power)}
                                           : integer / power;
        digits = static_cast<std::uint64_t>(quotient);
        rest = ((integer - quotient * power) << shift) | fraction;
    }
    const Wide128 half = unit >> 1;
    // 2^-k <= 10^(N-18) units, log2 10 ~ 3321 / 1000.
    const Wide128 doubt = (unit >> ((kDecimalDigitCount - significantDigits) * 3321 / 1000)) + 1;
    // An exact half has digit N + 1 = 5 and nothing after it, which the
    // 18-digit rounding keeps.
    if (rest != half && (rest > half ? rest - half : half - rest) <= doubt) return std::nullopt;
    if (rest >= half) ++digits;
    if (digits >= powerOfTen64(significantDigits)) return std::nullopt;
    return RoundedDigits{digits, exponent};
}

void checkSignificantDigits(int significantDigits) {
    if (significantDigits < 1 || significantDigits > kDecimalDigitCount) {
        failProgram("formatPlain: Stellenzahl " + std::to_string(significantDigits) + " außerhalb von 1..18");
    }
}

// What a plain-format text is made of: the kind of value, its sign, and for
// a finite non-zero value its digits rounded to N, as 0.d1 ... dk x 10^E.
struct PlainShape {
    WideKind kind = WideKind::Zero;
    bool negative = false;
    std::uint64_t digits = 0;                       // d1 .. dk as a number, no trailing zero
    int count = 0;                                  // k
    int exponent = 0;                               // E
    int significantDigits = 0;                      // N
};

// count digits with their trailing zeros dropped; one digit stays.
void dropTrailingZeros(std::uint64_t& digits, int& count) {
    for (; count > 1 && digits % 10 == 0; --count) digits /= 10;
}

// Told apart by the bits alone, and a whole number of at most N digits read
// off them: the running rows print numbers all the time.
PlainShape shapeOf(const WideFields& parts, Wide value, int significantDigits) {
    PlainShape shape;
    shape.kind = parts.kind();
    shape.negative = parts.negative;
    shape.significantDigits = significantDigits;
    if (parts.kind() != WideKind::Finite) return shape;

    if (const auto whole = smallWholeNumber(parts, significantDigits)) {
        // A whole number of at most N digits is its own rounding.
        shape.digits = *whole;
        shape.exponent = 1;
        while (*whole >= powerOfTen64(shape.exponent)) ++shape.exponent;
        shape.count = shape.exponent;
    } else if (const auto rounded = roundedDigits(parts, significantDigits)) {
        shape.digits = rounded->digits;
        shape.exponent = rounded->exponent;
        shape.count = significantDigits;
    } else {
        const DecimalDigits expansion = decimalDigitsOf(value);
        for (int i = 0; i < significantDigits; ++i)
            shape.digits = shape.digits * 10 + static_cast<std::uint64_t>(expansion.digit(i) - '0');
        shape.exponent = expansion.exponent;
        shape.count = significantDigits;
        // Digit N + 1 decides, so halves round away from zero. A carry out of
        // the first digit gives 1000..., one place higher.
        if (expansion.digit(significantDigits) >= '5' &&
            ++shape.digits == powerOfTen64(significantDigits)) {
            shape.digits /= 10;
            ++shape.exponent;
        }
    }
    dropTrailingZeros(shape.digits, shape.count);
    return shape;
}

// The same shape for a stored figure: a whole number of at most N digits
// read off the bits, else the 18 digits of decimalSignificandOfFigure rounded
// half up at digit N + 1 in integers: the digits the Wide way rounds from,
// without its way into Wide, for the running rows that lay out every step.
std::uint64_t roundedToDigits(std::uint64_t digits18, int significantDigits) {
    // Constant divisors for the running rows' 7 and 15 digits.
    const auto round = [](std::uint64_t digits, std::uint64_t unit) { return digits / unit + (digits % unit >= unit / 2 ? 1 : 0); };
    switch (significantDigits) {
        case 7: return round(digits18, powerOfTen64(11));
        case 15: return round(digits18, powerOfTen64(3));
        case kDecimalDigitCount: return digits18;
        default: return round(digits18, powerOfTen64(kDecimalDigitCount - significantDigits));
    }
}

PlainShape shapeOfFigure(float value, int significantDigits) {
    const WideFields parts = fieldsOf(value);
    // From 2^63 on nothing is a whole number below 10^18.
    if (parts.kind() != WideKind::Finite || (parts.exponent() < 63 && smallWholeNumber(parts, significantDigits)))
        return shapeOf(parts, wide(value), significantDigits);
    PlainShape shape;
    shape.kind = WideKind::Finite;
    shape.negative = parts.negative;
    shape.significantDigits = significantDigits;
    const DecimalSignificand significand = decimalSignificandOfFigure(value);
    shape.digits = roundedToDigits(significand.digits, significantDigits);
    shape.exponent = significand.exponent;
    shape.count = significantDigits;
    // A carry out of the first digit gives 1000..., one place higher.
    if (shape.digits == powerOfTen64(significantDigits)) {
        shape.digits /= 10;
        ++shape.exponent;
    }
    dropTrailingZeros(shape.digits, shape.count);
    return shape;
}

// The text of zero, the infinities and NaN.
std::optional<std::string_view> fixedText(const PlainShape& shape) {
    switch (shape.kind) {
        case WideKind::Zero: return " 0 ";  // -0 too
        case WideKind::NaN: return " NaN ";
        case WideKind::Infinite: return shape.negative ? "-Inf " : " Inf ";
        case WideKind::Finite: break;
    }
    return std::nullopt;
}

// How the text lays out k digits with the point at E: the one statement of
// the plain format's forms, which its text and its length both follow. After
// the sign place come the leading digits, then zeros of a whole number, then
// the point, zeros after it and the other digits, then the exponent, then a
// blank.
struct PlainLayout {
    int leading = 0;     // digits before the point, all of them without one
    int wholeZeros = 0;  // zeros after a whole number's digits
    bool point = false;
    int pointZeros = 0;  // zeros between the point and the digits: .05
    bool exponentForm = false;
    int power = 0;       // the power of ten of the exponent form
};

constexpr PlainLayout layoutOf(int k, int exponent, int significantDigits) {
    if (exponent >= k && exponent <= significantDigits) return {k, exponent - k, false, 0, false, 0};
    if (exponent < k && k - exponent <= significantDigits) {
        // No zero before the point: .05, not 0.05.
        return exponent > 0 ? PlainLayout{exponent, 0, true, 0, false, 0} : PlainLayout{0, 0, true, -exponent, false, 0};
    }
    return {1, 0, k > 1, 0, true, exponent - 1};
}

constexpr int decimalLength(int n) {
    int length = 1;
    for (n = n < 0 ? -n : n; n >= 10; n /= 10) ++length;
    return length;
}

constexpr int lengthOf(const PlainLayout& layout, int k) {
    const int exponentPart = layout.exponentForm ? 2 + decimalLength(layout.power) : 0;
    return 1 + layout.leading + layout.wholeZeros + (layout.point ? 1 : 0) + layout.pointZeros + (k - layout.leading) +
           exponentPart + 1;
}

int lengthOf(const PlainShape& shape) {
    if (const auto text = fixedText(shape)) return static_cast<int>(text->size());
    return lengthOf(layoutOf(shape.count, shape.exponent, shape.significantDigits), shape.count);
}

std::string textOf(const PlainShape& shape) {
    if (const auto text = fixedText(shape)) return std::string(*text);
    const PlainLayout layout = layoutOf(shape.count, shape.exponent, shape.significantDigits);
    std::array<char, kDecimalDigitCount> digits{};
    std::to_chars(digits.data(), digits.data() + digits.size(), shape.digits);
    std::string text(1, shape.negative ? '-' : ' ');
    text.append(digits.data(), static_cast<std::size_t>(layout.leading));
    text.append(static_cast<std::size_t>(layout.wholeZeros), '0');
    if (layout.point) text += '.';
    text.append(static_cast<std::size_t>(layout.pointZeros), '0');
    text.append(digits.data() + layout.leading, static_cast<std::size_t>(shape.count - layout.leading));
    if (layout.exponentForm) {
        text += layout.power < 0 ? "E-" : "E+";
        text += std::to_string(layout.power < 0 ? -layout.power : layout.power);
    }
    text += ' ';
    return text;
}

// The float nearest to 10^e from above (or below), as a bound of magnitudes.
float figureAtLeast(std::uint64_t power) {
    const float f = static_cast<float>(power);
    return Wide(f) < Wide(power) ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}
float figureAtMost(std::uint64_t power) {
    const float f = static_cast<float>(power);
    return Wide(f) > Wide(power) ? std::nextafter(f, 0.0f) : f;
}

// The band of a magnitude of E > N digits: the exponent form, whose length
// follows from k and E. Between d x 10^(E-1) and (d + 1) x 10^(E-1), kept
// 10^(1-N) of them clear of both (more than the half unit of digit N that
// rounds to d000... or carries), k is 2 to N and E stays. Nothing where the
// magnitude lies in the clearances.
std::optional<PlainLengthBand> exponentFormBand(float magnitude, int exponent, int significantDigits) {
    const Wide unit = widePowerOfTen(exponent - 1);
    const Wide leading = truncateNumber(Wide(magnitude) / unit);  // d, 1 .. 9
    const Wide clearance = Wide(1) / widePowerOfTen(significantDigits - 1);
    const Wide low = leading * unit * (1 + clearance);
    const Wide high = (leading + 1) * unit * (1 - clearance);
    PlainLengthBand band;
    band.magnitudes.low = std::nextafter(static_cast<float>(low), std::numeric_limits<float>::infinity());
    band.magnitudes.high = std::nextafter(static_cast<float>(high), 0.0f);
    if (!band.magnitudes.contains(magnitude)) return std::nullopt;
    band.lengths.shortest = band.lengths.longest = lengthOf(layoutOf(2, exponent, significantDigits), 2);
    for (int k = 3; k <= significantDigits; ++k) {
        const int length = lengthOf(layoutOf(k, exponent, significantDigits), k);
        band.lengths.shortest = std::min(band.lengths.shortest, length);
        band.lengths.longest = std::max(band.lengths.longest, length);
    }
    return band;
}

// 10^p for p from -60 to 64 (every power a figure's N digits of up to 15
// need, 10^(E-N) included, and the lower ends of the decades: a float's
// decade E lies from -44 to 39) as a 64-bit significand with its top bit set and a binary exponent: 10^p = (significand + a) x
// 2^exponent with 0 <= a < 1 + 2^-50. Made by steps of x 10 and / 10 on
// 128 bits, each step cut (never rounded up), then cut to 64 bits, so the
// table lies below the true powers, by less than one unit of its last bit.
struct CutPowerOfTen {
    std::uint64_t significand = 0;
    int exponent = 0;
};
constexpr int kLowestCutPower = -60;
// The lower end of a float's lowest decade, 10^-45.
constexpr int kLowestDecadePower = -45;
constexpr int kHighestCutPower = 64;
constexpr std::array<CutPowerOfTen, kHighestCutPower - kLowestCutPower + 1> kCutPowersOfTen = [] {
    std::array<CutPowerOfTen, kHighestCutPower - kLowestCutPower + 1> powers{};
    const auto store = [&powers](int p, Wide128 significand, int exponent) {
        powers[static_cast<std::size_t>(p - kLowestCutPower)] = {static_cast<std::uint64_t>(significand >> 64),
                                                                exponent + 64};
    };
    const Wide128 top = Wide128{1} << 127;
    // 10^p = significand x 2^exponent, the significand's top bit 127.
    Wide128 significand = top;
    int exponent = -127;
    store(0, significand, exponent);
    for (int p = 1; p <= kHighestCutPower; ++p) {
        significand = (significand >> 4) * 10;  // below 2^128: (2^124 - 1) x 10
        exponent += 4;
        if ((significand & top) == 0) {
            significand <<= 1;
            --exponent;
        }
        store(p, significand, exponent);
    }
    significand = top;
    exponent = -127;
    for (int p = -1; p >= kLowestCutPower; --p) {
        Wide128 quotient = significand / 10;
        const auto rest = static_cast<std::uint64_t>(significand % 10);
        int shift = 0;
        while ((quotient & top) == 0 && shift < 4) {
            quotient <<= 1;
            ++shift;
        }
        // The bits the shift brings in: floor(rest x 2^shift / 10), below 2^shift.
        significand = quotient | Wide128{(rest << shift) / 10};
        exponent -= shift;
        store(p, significand, exponent);
    }
    return powers;
}();

// floor(e log10 2), log10 2 to 46 bits: exact for every float's binary exponent.
constexpr int floorLog10OfPowerOfTwo(int e) { return static_cast<int>((std::int64_t{e} * 21183102754682) >> 46); }

// The N digits (N up to 15) and the decade E of a finite, non-zero figure,
// as the plain format rounds them, worked out in fixed point; nothing where
// that leaves them in doubt. With
// 10^(E-1) <= magnitude < 10^E, x = magnitude x 10^(N-E) is one 64 x 64-bit
// product of the figure's significand (moved up to bit 63) and the cut power
// 10^(N-E): its whole part is the N digits cut, the bits below it the rest.
// The product lies below the true x by less than 2^(65-s) units of the rest's
// 2^-64 (s: the bits of the product's upper word below the point), and the
// 18-digit rounding before the N-digit one moves the rest by at most
// 10^(N-18) / 2 of digit N: only a rest that close to a half is in doubt (an
// exact half, as of 1234567.5 with 7 digits, always is). A rest close to 0 or
// 1 is not: either way the digits round to the same.
std::optional<RoundedDigits> quickRoundedDigits(std::uint32_t bits, int significantDigits) {
    using soft_extended_detail::multiplyWide;
    const auto biased = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint32_t significand = biased == 0 ? bits & 0x7FFFFFu : (bits & 0x7FFFFFu) | 0x800000u;
    const int q = biased == 0 ? -149 : biased - 150;  // magnitude = significand x 2^q
    const int width = static_cast<int>(std::bit_width(significand));
    const std::uint64_t moved = std::uint64_t{significand} << (64 - width);
    int exponent = floorLog10OfPowerOfTwo(q + width - 1) + 1;  // 10^(E-1) <= 2^(q + width - 1)
    const std::uint64_t lowest = powerOfTen64(significantDigits - 1);
    const std::uint64_t beyond = powerOfTen64(significantDigits);
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
    // 2^-k <= 10^(N-18), log2 10 ~ 3321 / 1000: the 18-digit rounding's share.
    const std::uint64_t roundingDoubt = std::uint64_t{1} << (64 - (kDecimalDigitCount - significantDigits) * 3321 / 1000);
    for (int tries = 0; tries < 2; ++tries) {
        const int power = significantDigits - exponent;
        if (power < kLowestCutPower || power > kHighestCutPower) return std::nullopt;
        const CutPowerOfTen& cut = kCutPowersOfTen[static_cast<std::size_t>(power - kLowestCutPower)];
        std::uint64_t high = 0, low = 0;
        multiplyWide(moved, cut.significand, high, low);
        // x = high x 2^-s + low x 2^(-64-s).
        const int s = -(q + width + cut.exponent);
        if (s < 2 || s > 63) return std::nullopt;
        const std::uint64_t whole = high >> s;
        if (whole >= beyond) {  // the magnitude reached 10^E: one place higher
            ++exponent;
            continue;
        }
        if (whole < lowest) return std::nullopt;  // only by the product's error, at 10^(E-1)
        const std::uint64_t rest = (high << (64 - s)) | (low >> s);
        const std::uint64_t doubt = roundingDoubt + (std::uint64_t{1} << (65 - s)) + 2;
        if ((rest > kHalf ? rest - kHalf : kHalf - rest) <= doubt) return std::nullopt;
        std::uint64_t digits = whole + (rest > kHalf ? 1 : 0);
        if (digits == beyond) {
            digits = lowest;
            ++exponent;
        }
        return RoundedDigits{digits, exponent};
    }
    return std::nullopt;
}

// The text's length from its N rounded digits.
int lengthOfDigits(RoundedDigits rounded, int significantDigits) {
    std::uint64_t digits = rounded.digits;
    int count = significantDigits;
    dropTrailingZeros(digits, count);
    return lengthOf(layoutOf(count, rounded.exponent, significantDigits), count);
}

// The length of the plain text with the quick digits, 0 where they are in doubt.
int quickFigureLength(std::uint32_t bits, int significantDigits) {
    const std::optional<RoundedDigits> rounded = quickRoundedDigits(bits, significantDigits);
    return rounded ? lengthOfDigits(*rounded, significantDigits) : 0;
}

// A whole number of at most N digits, read off the float's bits: k digits
// but for its trailing zeros, at E. 0 for any other figure.
int wholeFigureLength(std::uint32_t bits, int significantDigits) {
    const int binaryExponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    if (binaryExponent < 0 || binaryExponent > 62) return 0;
    const std::uint64_t significand = (bits & 0x7FFFFFu) | 0x800000u;
    const bool whole = binaryExponent >= 23 || (significand & ((std::uint64_t{1} << (23 - binaryExponent)) - 1)) == 0;
    if (!whole) return 0;
    std::uint64_t number = binaryExponent >= 23 ? significand << (binaryExponent - 23) : significand >> (23 - binaryExponent);
    if (number >= powerOfTen64(significantDigits)) return 0;
    int exponent = 1;
    while (exponent < significantDigits && number >= powerOfTen64(exponent)) ++exponent;
    int count = exponent;
    dropTrailingZeros(number, count);
    return lengthOf(layoutOf(count, exponent, significantDigits), count);
}

}  // namespace

std::string formatPlain(Wide value, int significantDigits) {
    checkSignificantDigits(significantDigits);
    return textOf(shapeOf(fieldsOf(value), value, significantDigits));
}

std::string formatPlainFigure(float value, int significantDigits) {
    checkSignificantDigits(significantDigits);
    return textOf(shapeOfFigure(value, significantDigits));
}

int plainFigureLength(float value, int significantDigits) {
    if (significantDigits < 1 || significantDigits > kDecimalDigitCount) return 0;
    const std::uint32_t bits = bitsOfFigure(value);
    if (const int whole = wholeFigureLength(bits, significantDigits); whole > 0) return whole;
    const int binaryExponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    if (significantDigits <= 15 && binaryExponent != 128 && (bits << 1) != 0) {
        if (const int quick = quickFigureLength(bits, significantDigits); quick > 0) return quick;
    }
    // Else the shape itself: zero, the infinities and NaN, and the digits
    // the quick way leaves in doubt.
    return lengthOf(shapeOfFigure(value, significantDigits));
}

namespace {

// The value's N digits as the plain format rounds them: from the 18 digits,
// half up at digit N + 1, with 10^(E-1) <= digits x 10^(E-N) < 10^E.
RoundedDigits roundedDigitsOfFigure(float value, int significantDigits) {
    if (const auto quick = quickRoundedDigits(bitsOfFigure(value), significantDigits)) return *quick;
    const DecimalSignificand significand = decimalSignificandOfFigure(value);
    RoundedDigits rounded{roundedToDigits(significand.digits, significantDigits), significand.exponent};
    if (rounded.digits == powerOfTen64(significantDigits)) {
        rounded.digits /= 10;
        ++rounded.exponent;
    }
    return rounded;
}

// 10^e in double from the cut table, its significand cut to 53 bits: below
// the true power by less than 2^-52 of it, near enough for bounds that keep
// a margin of 2^-26.
double roughPowerOfTen(int e) {
    const CutPowerOfTen& cut = kCutPowersOfTen[static_cast<std::size_t>(e - kLowestCutPower)];
    const std::uint64_t fraction = (cut.significand >> 11) & ((std::uint64_t{1} << 52) - 1);
    const auto biased = static_cast<std::uint64_t>(cut.exponent + 63 + 1023);
    const std::uint64_t bits = biased << 52 | fraction;
    double power = 0;
    std::memcpy(&power, &bits, sizeof power);
    return power;
}

// The run about a magnitude of the digits own (its N digits, rounded).
std::optional<MagnitudeInterval> runAbout(float magnitude, RoundedDigits own, int significantDigits) {
    if (own.digits % 10 == 0) return std::nullopt;
    const std::uint64_t lowest = own.digits - own.digits % 10 + 1;
    const std::uint64_t highest = lowest + 8;
    // Within one decade every rounding from lowest to highest has N digits
    // and no trailing zero: one length. The digits rise with the magnitude,
    // so the run holds every float from the halves below lowest to those
    // above highest. The halves come from double arithmetic (relative error
    // below 10^-14) and are rounded to floats; one float further in, a float
    // lies at least half a float's gap (over 2^-26 of the magnitude) inside
    // the half, far beyond that error and beyond the 18-digit rounding before
    // the N-digit one: its digits are within the run, and so are those of
    // every float between it and the value.
    const double unit = roughPowerOfTen(own.exponent - significantDigits);
    static constexpr double kLargest = std::numeric_limits<float>::max();
    const auto nearestFloat = [](double x) { return static_cast<float>(std::min(x, kLargest)); };
    const float least = std::min(nextMagnitudeUp(nearestFloat((static_cast<double>(lowest) - 0.5) * unit)), magnitude);
    const float last = std::max(nextMagnitudeDown(nearestFloat((static_cast<double>(highest) + 0.5) * unit)), magnitude);
    return MagnitudeInterval{least, nextMagnitudeUp(last)};
}

bool runsAreWorkedOut(float magnitude, int significantDigits) {
    return significantDigits >= 2 && significantDigits <= 15 && magnitude > 0 &&
           magnitude <= std::numeric_limits<float>::max();
}

// The run about a magnitude, from its own rounding.
std::optional<MagnitudeInterval> runOf(float magnitude, int significantDigits) {
    if (!runsAreWorkedOut(magnitude, significantDigits)) return std::nullopt;
    return runAbout(magnitude, roundedDigitsOfFigure(magnitude, significantDigits), significantDigits);
}

}  // namespace

PlainLengthRun plainLengthRun(float value, int significantDigits) {
    // One rounding for both where the length comes from the quick digits,
    // as it does for every figure but whole numbers of up to N digits.
    const float magnitude = std::fabs(value);
    if (runsAreWorkedOut(magnitude, significantDigits)) {
        const std::uint32_t bits = bitsOfFigure(magnitude);  // the length is the same for both signs
        if (const int whole = wholeFigureLength(bits, significantDigits); whole > 0)
            return {whole, runOf(magnitude, significantDigits)};
        if (const std::optional<RoundedDigits> quick = quickRoundedDigits(bits, significantDigits))
            return {lengthOfDigits(*quick, significantDigits), runAbout(magnitude, *quick, significantDigits)};
    }
    return {plainFigureLength(value, significantDigits), runOf(std::fabs(value), significantDigits)};
}

// The lengths of a decade E's figures: any k digits at E, or the carry to
// 10^E (one digit, one place higher).
void setDecadeLengths(PlainLengthBand& band, int exponent, int significantDigits) {
    band.lengths.shortest = band.lengths.longest = lengthOf(layoutOf(1, exponent + 1, significantDigits), 1);
    for (int k = 1; k <= significantDigits; ++k) {
        const int length = lengthOf(layoutOf(k, exponent, significantDigits), k);
        band.lengths.shortest = std::min(band.lengths.shortest, length);
        band.lengths.longest = std::max(band.lengths.longest, length);
    }
}

// The decade of a figure below 1 (10^(E-1) to below 10^E, E <= 0), with its
// ends inside the powers of ten: from the cut power 10^(E-1) plus two units
// of its last bit (above the true one), to the float at or below the cut
// 10^E (below the true one). Nothing below 10^-45 or within those units.
std::optional<PlainLengthBand> decadeBelowOne(float magnitude, int significantDigits) {
    const auto cut = [](int p) {
        const CutPowerOfTen& power = kCutPowersOfTen[static_cast<std::size_t>(p - kLowestCutPower)];
        return wideOf(false, power.exponent + 63, power.significand);
    };
    int exponent = 0;
    while (exponent - 1 > kLowestDecadePower && Wide(magnitude) < cut(exponent - 1)) --exponent;
    const CutPowerOfTen& lower = kCutPowersOfTen[static_cast<std::size_t>(exponent - 1 - kLowestCutPower)];
    const Wide least = cut(exponent - 1) + wideOf(false, lower.exponent + 1, std::uint64_t{1} << 63);
    PlainLengthBand band;
    band.magnitudes.low = static_cast<float>(least);
    if (Wide(band.magnitudes.low) < least) band.magnitudes.low = std::nextafter(band.magnitudes.low, 1.0f);
    band.magnitudes.high = static_cast<float>(cut(exponent));
    if (Wide(band.magnitudes.high) > cut(exponent)) band.magnitudes.high = std::nextafter(band.magnitudes.high, 0.0f);
    if (!band.magnitudes.contains(magnitude)) return std::nullopt;
    setDecadeLengths(band, exponent, significantDigits);
    return band;
}

std::optional<PlainLengthBand> plainLengthBand(float value, int significantDigits, PlainValues values) {
    if (significantDigits < 1 || significantDigits > kDecimalDigitCount) return std::nullopt;
    const bool wholePart = values == PlainValues::WholePart;
    const float magnitude = std::fabs(value);
    if (!wholePart && magnitude > 0 && magnitude < 1) return decadeBelowOne(magnitude, significantDigits);
    // Finite magnitudes from 1, and those below 1 where their whole part is 0.
    if (!(magnitude <= std::numeric_limits<float>::max()) || (!wholePart && !(magnitude >= 1))) return std::nullopt;
    int exponent = 1;  // 10^(E-1) <= magnitude < 10^E
    // Every float is below 10^39.
    while (exponent < 39 && !(Wide(magnitude) < widePowerOfTen(exponent))) ++exponent;
    PlainLengthBand band;
    if (exponent > significantDigits) return exponentFormBand(magnitude, exponent, significantDigits);
    band.magnitudes.low = exponent == 1 && wholePart ? 0.0f : figureAtLeast(powerOfTen64(exponent - 1));
    band.magnitudes.high = figureAtMost(powerOfTen64(exponent));
    // A whole number of E digits prints as itself.
    band.wholeLength = exponent + 2;
    if (wholePart) {
        band.lengths.shortest = band.lengths.longest = band.wholeLength;
        return band;
    }
    setDecadeLengths(band, exponent, significantDigits);
    return band;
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
