#include "screen/DecimalDigits.h"

#include <cmath>
#include <cstdio>

#include "screen/ProgramEnd.h"

namespace zins {

DecimalDigits decimalDigitsOf(long double value) {
    if (!std::isfinite(value)) failProgram("decimalDigitsOf: value is not finite");

    DecimalDigits result;
    if (value == 0) {
        result.digits.fill('0');
        result.exponent = 1;
        return result;
    }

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
}

}  // namespace zins
