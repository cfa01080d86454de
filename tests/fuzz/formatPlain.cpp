// Fuzz target: the plain number format with 1 to 18 significant digits
// (printNumber uses 7, printPreciseNumber 15), over random values.
//
// Input: the digit count (a byte, taken modulo 18), then a value
// (FuzzInput.h's valueFrom). Besides surviving every value, the text must
//  - be the sign place ("-" exactly for a negative value other than -0 and
//    NaN, a blank otherwise), the number and one blank, in nothing but the
//    characters of numbers: digits, ".", "E", "+", "-" (or "Inf", "NaN");
//  - have at most N significant digits, no trailing zero after the point and
//    an exponent without leading zeros;
//  - read back as the value rounded to its digits: formatting the value read
//    back gives the same text, and a single-precision figure printed with 9
//    or more digits reads back as that very figure;
//  - be the mirror image of the text of the negated value.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "numbers/NumberFormat.h"
#include "numbers/NumberParse.h"

namespace {

using zins::fuzz::require;
using namespace zins;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The shape of the number between the sign place and the blank behind.
void checkShape(std::string_view number, int significantDigits) {
    require(!number.empty(), "no number");
    const std::size_t exponentAt = number.find('E');
    const std::string_view mantissa = number.substr(0, exponentAt);
    int digits = 0;
    int points = 0;
    for (const char c : mantissa) {
        if (isDigit(c)) {
            ++digits;
        } else {
            require(c == '.', "a character that belongs in no number");
            ++points;
        }
    }
    require(points <= 1, "two points");
    require(digits >= 1, "a number without digits");
    const std::size_t firstDigit = mantissa.find_first_not_of(".0");
    const int significant = firstDigit == std::string_view::npos
                                ? 0
                                : static_cast<int>(mantissa.size() - firstDigit) -
                                      (mantissa.find('.', firstDigit) != std::string_view::npos ? 1 : 0);
    // A whole number has its zeros written out, up to N places.
    const bool whole = exponentAt == std::string_view::npos && points == 0;
    require(whole ? digits <= significantDigits : significant <= significantDigits,
            "more significant digits than asked for");
    if (points == 1) require(mantissa.back() != '0' && mantissa.back() != '.', "a trailing zero after the point");
    require(mantissa[0] != '0', "a zero in front");

    if (exponentAt != std::string_view::npos) {
        const std::string_view exponent = number.substr(exponentAt + 1);
        require(exponent.size() >= 2 && (exponent[0] == '+' || exponent[0] == '-'), "an exponent without its sign");
        const std::string_view power = exponent.substr(1);
        require(power.size() <= 4 && power.find_first_not_of("0123456789") == std::string_view::npos,
                "an exponent of more than four digits");
        require(power[0] != '0' || power.size() == 1, "a leading zero in the exponent");
        require(mantissa.size() == 1 || mantissa[1] == '.', "more than one digit before the point of the exponent form");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzBytes in(data, size);
    const int n = in.byte() % 18 + 1;
    const long double value = fuzz::valueFrom(in);

    const std::string text = formatPlain(value, n);
    require(text.size() >= 3 && text.back() == ' ', "no blank behind the number");
    const bool negative = std::signbit(value) && !std::isnan(value) && value != 0;
    require(text[0] == (negative ? '-' : ' '), "the sign place is wrong");
    const std::string_view number = std::string_view(text).substr(1, text.size() - 2);

    require(formatPlain(-value, n).substr(1) == text.substr(1), "the negated value has other digits");

    if (std::isnan(value)) {
        require(number == "NaN", "NaN is not written NaN");
        return 0;
    }
    if (std::isinf(value)) {
        require(number == "Inf", "an infinity is not written Inf");
        return 0;
    }
    if (value == 0) {
        require(text == " 0 ", "zero is not written \" 0 \"");
        return 0;
    }
    checkShape(number, n);

    // The value read back is the decimal of the text; its own text is the
    // same. The long double range stops a little short of the extremes: a
    // text near the largest value may read back as infinity, one below
    // 1E-4932 as 0.
    const long double readBack = textToNumber(text);
    const long double magnitude = std::fabs(value);
    if (magnitude > 1e-4900L && magnitude < 1e4900L) {
        require(formatPlain(readBack, n) == text, "the value read back prints differently");
    }
    const bool isFigure = magnitude <= std::numeric_limits<float>::max() &&
                          static_cast<long double>(static_cast<float>(value)) == value;
    const float figure = isFigure ? static_cast<float>(value) : 0.0f;
    if (n >= 9 && isFigure) {
        require(static_cast<float>(readBack) == figure, "a figure printed with 9 digits does not read back");
    }
    return 0;
}
