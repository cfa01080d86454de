#include "app/ShortestText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(ZINS_WITH_FMT)
#include <fmt/format.h>
#endif

#if !defined(__cpp_lib_to_chars) && !defined(ZINS_WITH_FMT)
#error "the shortest texts need std::to_chars for floats or {fmt} (libfmt-dev)"
#endif

namespace zins {

#if defined(ZINS_WITH_FMT)
namespace {

std::size_t put(char* out, std::size_t at, const char* text) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out + at, text, length);
    return at + length;
}

// {fmt}'s "{}" gives the shortest digits that read back (in its own choice
// of form, whole numbers padded with zeros); laid out here as std::to_chars
// chooses.
template <class Number>
std::size_t fmtShortest(Number value, char* out) {
    std::size_t at = 0;
    if (std::signbit(value)) out[at++] = '-';
    if (std::isnan(value)) return put(out, at, "nan");
    if (std::isinf(value)) return put(out, at, "inf");
    if (value == 0) return put(out, at, "0");
    const Number magnitude = std::fabs(value);

    char general[40];
    *fmt::format_to_n(general, sizeof general - 1, "{}", magnitude).out = '\0';
    // The significant digits, and the power of ten of the first one.
    char digits[40];
    int count = 0;
    int beforePoint = 0;
    bool point = false;
    const char* c = general;
    for (; *c != '\0' && *c != 'e'; ++c) {
        if (*c == '.') {
            point = true;
        } else if (count > 0 || *c != '0') {
            digits[count++] = *c;
            if (!point) ++beforePoint;
        } else if (point) {
            --beforePoint;  // a zero after the point, before the first digit
        }
    }
    while (digits[count - 1] == '0') --count;
    const int power = beforePoint - 1 + (*c == 'e' ? std::atoi(c + 1) : 0);  // value = d.ddd x 10^power

    char scientific[40];
    std::size_t length = 0;
    scientific[length++] = digits[0];
    if (count > 1) {
        scientific[length++] = '.';
        for (int i = 1; i < count; ++i) scientific[length++] = digits[i];
    }
    *fmt::format_to(scientific + length, "e{}{:02}", power < 0 ? '-' : '+', std::abs(power)) = '\0';

    // Lengths without the sign: plain d..d[.d..d], 0.0..0d..d or d..d0..0;
    // exponent form d[.d..d]e+XX.
    const int exponentLength = static_cast<int>(std::strlen(scientific));
    const int plainLength = power < 0 ? 2 + (-power - 1) + count : count <= power + 1 ? power + 1 : count + 1;
    if (plainLength > exponentLength) return put(out, at, scientific);
    if (power < 0) {
        out[at++] = '0';
        out[at++] = '.';
        for (int i = 0; i < -power - 1; ++i) out[at++] = '0';
        for (int i = 0; i < count; ++i) out[at++] = digits[i];
    } else if (count <= power + 1) {
        // A whole number's plain form has its length from its places, and of
        // the texts of that length the nearest is its own exact digits.
        at = static_cast<std::size_t>(fmt::format_to(out + at, "{:.0f}", magnitude) - out);
    } else {
        for (int i = 0; i < count; ++i) {
            if (i == power + 1) out[at++] = '.';
            out[at++] = digits[i];
        }
    }
    return at;
}

}  // namespace

std::size_t writeFmtShortestText(float value, char* out) { return fmtShortest(value, out); }
std::size_t writeFmtShortestText(double value, char* out) { return fmtShortest(value, out); }
#endif

namespace {

// A whole number below 2^24 (each one a float, exact in an int) has its own
// significant digits as its shortest ones, as a neighbour lies at most 1 away:
// its text is laid out here, without the library's search, for the plans'
// months, years, counts and whole amounts. d digits, the last of them zeros
// but s: the plain form has d characters, the exponent form s, a point when
// s > 1 and e+0X; the plain one unless it is longer.
template <class Number>
bool writeWholeBelow2To24(Number value, char* out, std::size_t& length) {
    const Number magnitude = std::fabs(value);
    if (!(magnitude < 16777216 && magnitude == std::trunc(magnitude)) || value == 0) return false;
    char digits[8];
    const auto count = static_cast<int>(std::to_chars(digits, digits + 8, static_cast<int>(magnitude)).ptr - digits);
    int significant = count;
    while (digits[significant - 1] == '0') --significant;
    length = 0;
    if (std::signbit(value)) out[length++] = '-';
    if (count <= significant + (significant > 1 ? 1 : 0) + 4) {
        std::memcpy(out + length, digits, static_cast<std::size_t>(count));
        length += static_cast<std::size_t>(count);
        return true;
    }
    out[length++] = digits[0];
    if (significant > 1) {
        out[length++] = '.';
        std::memcpy(out + length, digits + 1, static_cast<std::size_t>(significant - 1));
        length += static_cast<std::size_t>(significant - 1);
    }
    std::memcpy(out + length, "e+0", 3);
    out[length + 3] = static_cast<char>('0' + count - 1);
    length += 4;
    return true;
}

template <class Number>
std::size_t shortest(Number value, char* out, std::size_t capacity) {
    std::size_t length = 0;
    if (writeWholeBelow2To24(value, out, length)) return length;
#if defined(__cpp_lib_to_chars)
    return static_cast<std::size_t>(std::to_chars(out, out + capacity, value).ptr - out);
#else
    (void)capacity;
    return fmtShortest(value, out);
#endif
}

}  // namespace

std::size_t writeShortestText(float value, char* out) { return shortest(value, out, kLongestFloatText); }
std::size_t writeShortestText(double value, char* out) { return shortest(value, out, kLongestDoubleText); }

std::string shortestText(double value) {
    char text[kLongestDoubleText];
    return std::string(text, writeShortestText(value, text));
}

}  // namespace zins
