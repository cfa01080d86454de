// Fuzz target: textToNumber of arbitrary bytes.
//
// Besides surviving every input, the value must
//  - never be NaN, never be -0;
//  - not change when a comma, blanks in front or a sign are added the way
//    the number syntax reads them;
//  - equal the correctly rounded value of the C library for a plain decimal
//    of at most 18 significant digits, and the exact value of a whole number
//    after "&H", "&O", "&Q", "&B" or "&" that fits 64 bits.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "numbers/NumberParse.h"

namespace {

using zins::fuzz::require;
using zins::textToNumber;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitRun(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

// The C library's value of a decimal number at the start of text (after the
// blanks), when it has at most 18 significant digits, an exponent of at most
// 9999 and a value well inside the long double range; nothing otherwise.
std::optional<long double> referenceDecimal(std::string_view text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    std::size_t at = 0;
    std::string plain;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) plain += text[at++];
    const std::size_t mantissaStart = at;
    at = digitRun(text, at);
    if (at < text.size() && text[at] == '.') at = digitRun(text, at + 1);
    const std::string_view mantissa = text.substr(mantissaStart, at - mantissaStart);
    int significant = 0;
    bool leading = true;
    bool anyDigit = false;
    for (const char c : mantissa) {
        if (!isDigit(c)) continue;
        anyDigit = true;
        if (c != '0') leading = false;
        if (!leading) ++significant;
    }
    if (!anyDigit || significant > 18) return std::nullopt;
    plain += mantissa;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
        std::size_t e = at + 1;
        std::string exponent = "e";
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) exponent += text[e++];
        const std::size_t digitsEnd = digitRun(text, e);
        long value = 0;
        for (std::size_t i = e; i < digitsEnd; ++i) {
            value = value * 10 + (text[i] - '0');
            if (value > 9999) return std::nullopt;
        }
        if (digitsEnd > e) plain += exponent + std::string(text.substr(e, digitsEnd - e));
    }
    const long double value = strtold_l(plain.c_str(), nullptr, cLocale);
    if (value == 0) return 0.0L;
    if (!std::isfinite(value) || std::fabs(value) < 1e-4900L || std::fabs(value) > 1e4900L) return std::nullopt;
    return value;
}

// The exact value of "&" + letter + digits when the digits fit 64 bits.
std::optional<long double> referenceWhole(std::string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    if (at >= text.size() || text[at] != '&') return std::nullopt;
    ++at;
    int base = 8;
    if (at < text.size()) {
        switch (text[at]) {
        case 'H': case 'h': base = 16; ++at; break;
        case 'O': case 'o': case 'Q': case 'q': ++at; break;
        case 'B': case 'b': base = 2; ++at; break;
        default: break;
        }
    }
    std::uint64_t value = 0;
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value, base);
    if (error == std::errc::result_out_of_range) return std::nullopt;
    if (end == first) return 0.0L;
    const long double magnitude = static_cast<long double>(value);  // exact: 64-bit significand
    return negative ? -magnitude : magnitude;
}

bool sameValue(long double a, long double b) { return a == b && std::signbit(a) == std::signbit(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const long double value = textToNumber(text);

    require(!std::isnan(value), "textToNumber gave NaN");
    require(value != 0 || !std::signbit(value), "textToNumber gave -0");

    // A comma is never part of a number.
    require(sameValue(textToNumber(std::string(text) + ","), value), "a comma behind changed the value");
    // Blanks, tabs and line feeds in front are skipped.
    require(sameValue(textToNumber(" \t\n" + std::string(text)), value), "blanks in front changed the value");

    const std::size_t start = text.find_first_not_of(" \t\n");
    const std::string_view number = start == std::string_view::npos ? std::string_view{} : text.substr(start);
    if (!number.empty() && number[0] != '+' && number[0] != '-') {
        const long double negated = textToNumber("-" + std::string(number));
        require(sameValue(negated, value == 0 ? 0.0L : -value), "a minus in front did not negate the value");
    }

    if (const auto reference = referenceDecimal(number)) {
        require(value == *reference, "decimal value differs from the correctly rounded one");
    } else if (const auto whole = referenceWhole(number)) {
        require(value == *whole, "whole number after & differs from its exact value");
    }
    return 0;
}
