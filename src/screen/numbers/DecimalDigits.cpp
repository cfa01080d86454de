#include "screen/numbers/DecimalDigits.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

#include "screen/numbers/BigNatural.h"
#include "screen/device/ProgramEnd.h"

namespace zins {
namespace {

// The fraction of the quick path: 128 bits where the compiler has them, two
// 64-bit words elsewhere.
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Fraction;
#else
#define ZINS_NO_INT128 1
#endif

// Rounds collected digits to 18 with ties to even: next is the 19th digit,
// sticky tells whether anything non-zero follows it.
void roundCollected(DecimalDigits& result, int next, bool sticky) {
    const int last = result.digits[kDecimalDigitCount - 1] - '0';
    if (next < 5 || (next == 5 && !sticky && last % 2 == 0)) return;
    for (int i = kDecimalDigitCount - 1; i >= 0; --i) {
        char& d = result.digits[static_cast<std::size_t>(i)];
        if (d != '9') {
            ++d;
            return;
        }
        d = '0';
    }
    // 999...9 rounded up: 0.1 x 10^(exponent + 1).
    result.digits[0] = '1';
    ++result.exponent;
}

#if !defined(ZINS_NO_INT128)
// The decimal digits of a whole number below 2^128, most significant first,
// into buffer (40 places); returns their count. Three chunks of at most 19
// digits above 2^64, so that only two divisions work on 128 bits.
int wholeDigits(Fraction whole, char* buffer) {
    if (whole >> 64 == 0) {
        char reversed[20];
        int length = 0;
        for (auto w = static_cast<std::uint64_t>(whole); w != 0; w /= 10) reversed[length++] = static_cast<char>(w % 10);
        for (int i = 0; i < length; ++i) buffer[i] = reversed[length - 1 - i];
        return length;
    }
    constexpr std::uint64_t kChunk = 10000000000000000000u;  // 10^19
    std::uint64_t chunks[3] = {0, 0, static_cast<std::uint64_t>(whole % kChunk)};
    const Fraction upper = whole / kChunk;
    chunks[1] = static_cast<std::uint64_t>(upper % kChunk);
    chunks[0] = static_cast<std::uint64_t>(upper / kChunk);
    int length = 0;
    bool leading = true;
    for (int c = 0; c < 3; ++c) {
        char digits[19];
        std::uint64_t w = chunks[c];
        for (int i = 18; i >= 0; --i, w /= 10) digits[i] = static_cast<char>(w % 10);
        for (const char d : digits) {
            if (leading && d == 0) continue;
            leading = false;
            buffer[length++] = d;
        }
    }
    return length;
}
#endif

// The exact expansion for magnitudes from 2^-60 to below 2^128, the values the
// program prints all the time (every finite float among them): the 64-bit
// significand split into its whole part and a binary fraction, the
// fraction's digits made by multiplying by ten in 128-bit integers. Far
// quicker than a general conversion.
std::optional<DecimalDigits> quickDigitsOf(Wide magnitude) {
#if defined(ZINS_NO_INT128)
    static_cast<void>(magnitude);
    return std::nullopt;
#else
    // magnitude = significand / 2^64 x 2^binaryExponent, from the format's fields.
    const SoftExtended::Parts parts = fieldsOf(magnitude);
    const std::uint64_t significand = parts.significand;
    const int biasedExponent = parts.biasedExponent;
    if (biasedExponent == 0 || (significand >> 63) == 0) return std::nullopt;  // subnormal
    const int binaryExponent = biasedExponent - 16382;
    if (binaryExponent > 128 || binaryExponent < -59) return std::nullopt;
    // magnitude = significand / 2^shift, shift from -64 to 123.
    const int shift = 64 - binaryExponent;

    DecimalDigits result;
    int count = 0;
    int next = 0;
    bool sticky = false;
    const auto take = [&](int digit) {
        if (count < kDecimalDigitCount) {
            result.digits[static_cast<std::size_t>(count++)] = static_cast<char>('0' + digit);
        } else if (count == kDecimalDigitCount) {
            next = digit;
            ++count;
        } else {
            sticky |= digit != 0;
        }
    };

    const Fraction whole = shift >= 64  ? 0
                           : shift <= 0 ? static_cast<Fraction>(significand) << -shift
                                        : static_cast<Fraction>(significand >> shift);
    Fraction rest = shift <= 0 ? 0 : static_cast<Fraction>(significand) & ((Fraction{1} << shift) - 1);
    const Fraction one = shift <= 0 ? 1 : Fraction{1} << shift;
    if (whole != 0) {
        char buffer[40];
        const int length = wholeDigits(whole, buffer);
        result.exponent = length;
        for (int i = 0; i < length; ++i) take(buffer[i]);
    } else {
        result.exponent = 0;
        // Leading zeros of the fraction only move the exponent.
        while (rest * 10 < one) {
            rest *= 10;
            --result.exponent;
        }
    }
    while (count <= kDecimalDigitCount && rest != 0) {
        rest *= 10;
        take(static_cast<int>(rest >> shift));
        rest &= one - 1;
    }
    while (count <= kDecimalDigitCount) take(0);
    sticky |= rest != 0;
    roundCollected(result, next, sticky);
    return result;
#endif
}

#if defined(ZINS_SOFT_WIDE)
// The exact expansion of any finite non-zero magnitude: significand x 2^e
// is a whole number for e >= 0, and significand x 5^-e / 10^-e below; the
// whole number's decimal digits, then the power of ten.
DecimalDigits exactDigitsOf(Wide magnitude) {
    const SoftExtended::Parts parts = fieldsOf(magnitude);
    const int binaryExponent =
        (parts.biasedExponent == 0 ? 1 : parts.biasedExponent) - SoftExtended::kExponentBias - 63;
    BigNatural whole(parts.significand);
    int tenths = 0;  // the value is whole / 10^tenths
    if (binaryExponent >= 0) {
        whole.shiftLeft(binaryExponent);
    } else {
        whole.multiplyByPowerOfFive(-binaryExponent);
        tenths = -binaryExponent;
    }
    const std::string text = whole.decimalDigits();
    DecimalDigits result;
    result.exponent = static_cast<int>(text.size()) - tenths;
    for (int i = 0; i < kDecimalDigitCount; ++i) {
        result.digits[static_cast<std::size_t>(i)] =
            static_cast<std::size_t>(i) < text.size() ? text[static_cast<std::size_t>(i)] : '0';
    }
    const int next = text.size() > kDecimalDigitCount ? text[kDecimalDigitCount] - '0' : 0;
    const bool sticky = text.size() > kDecimalDigitCount + 1 &&
                        text.find_first_not_of('0', kDecimalDigitCount + 1) != std::string::npos;
    roundCollected(result, next, sticky);
    return result;
}
#endif

}  // namespace

DecimalDigits decimalDigitsOf(Wide value) {
    if (!isFinite(value)) failProgram("decimalDigitsOf: value is not finite");

    DecimalDigits result;
    if (value == 0) {
        result.digits.fill('0');
        result.exponent = 1;
        return result;
    }

    if (const auto quick = quickDigitsOf(magnitude(value))) return *quick;

#if defined(ZINS_SOFT_WIDE)
    return exactDigitsOf(magnitude(value));
#else

    // glibc's printf converts the exact binary value and rounds it correctly in
    // the current rounding mode; the program never leaves round-to-nearest, so
    // this is ties to even. "%.17Le" gives d.ddddddddddddddddde±x: 18 digits.
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.*Le", kDecimalDigitCount - 1,
                                     std::fabs(value));
    if (length <= 0 || length >= static_cast<int>(sizeof text)) {
        failProgram("decimalDigitsOf: conversion failed");
    }

    // Collect the digits up to the 'e'; the radix character between them is
    // skipped whatever the locale makes of it.
    int count = 0;
    const char* p = text;
    for (; *p != '\0' && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '0' && *p <= '9' && count < kDecimalDigitCount) {
            result.digits[static_cast<std::size_t>(count++)] = *p;
        }
    }
    if (count != kDecimalDigitCount || *p == '\0') {
        failProgram("decimalDigitsOf: unexpected conversion");
    }

    ++p;
    const bool negativeExponent = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int power = 0;
    for (; *p >= '0' && *p <= '9'; ++p) power = power * 10 + (*p - '0');

    // d.ddd x 10^power is 0.dddd x 10^(power + 1).
    result.exponent = (negativeExponent ? -power : power) + 1;
    return result;
#endif
}

}  // namespace zins
