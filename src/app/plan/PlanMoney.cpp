/*
 * Rounds euros to whole cents and writes cents and stored figures as positional text. Amounts go
 * through centsOf first and then appendCents, which expects a whole number and only places digits.
 * plainFigure starts from the shortest text and moves the decimal mark itself when that text has
 * an exponent.
 */
#include "app/plan/PlanMoney.h"

#include <cstdlib>

#include "app/plan/ShortestFigure.h"
#include "numbers/DecimalDigits.h"

namespace zins {

Wide centsOf(Wide euros) {
    if (!isFinite(euros)) return euros;
    const Wide hundreds = euros * 100;  // exact for every float amount
    Wide whole = truncated(hundreds);
    // The fraction has the sign of the amount, hence the two tests: -0.125 EUR gives -12.5, whole
    // -12, fraction -0.5, and so -13.
    const Wide fraction = hundreds - whole;  // exact: the bits below the point
    if (fraction >= wide(0.5f)) whole += 1;
    if (fraction <= wide(-0.5f)) whole -= 1;
    return whole == 0 ? Wide(0) : whole;
}

void appendCents(Wide cents, char decimalMark, std::string& out) {
    if (isNaN(cents)) {
        out += "nan";
        return;
    }
    if (signBit(cents) && cents != 0) out += '-';
    if (isInfinite(cents)) {
        out += "inf";
        return;
    }
    // The whole number's digits, at least three ("5" cents is 0.05), the
    // mark before the last two.
    int count = 0;
    DecimalDigits expansion;
    if (cents != 0) {
        expansion = decimalDigitsOf(magnitude(cents));
        count = expansion.exponent;
    }
    // Cents of 5 have count 1: "00" goes first, the loop adds "5", and the insert below turns
    // "005" into "0.05". Zero has count 0 and becomes "0.00".
    if (count < 3) out.append(static_cast<std::size_t>(3 - count), '0');
    for (int i = 0; i < count; ++i) {
        // For 123456 the count is 6, so the mark goes in before index 4: "1234.56".
        if (i == count - 2 && count >= 3) out += decimalMark;
        out += expansion.digit(i);
    }
    if (count < 3) out.insert(out.end() - 2, decimalMark);
}

std::string centsText(Wide cents, char decimalMark) {
    std::string text;
    appendCents(cents, decimalMark, text);
    return text;
}

std::string plainFigure(float value, char decimalMark) {
    const std::string shortest = shortestFigure(value, '.');
    const std::size_t e = shortest.find('e');
    if (e == std::string::npos) {
        std::string text = shortest;
        for (char& c : text) if (c == '.') c = decimalMark;
        return text;
    }
    // d.ddde+XX or d.ddde-XX: the digits moved by the exponent.
    const bool negative = shortest[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (shortest[i] != '.') digits += shortest[i];
    const int exponent = std::atoi(shortest.c_str() + e + 1);
    // "2e+05" gives digits "2" and point 6, so five zeros follow: 200000. "1e-05" gives point -4:
    // "0", the mark, four zeros, then "1".
    const int point = 1 + exponent;  // digits before the point
    std::string text = negative ? "-" : "";
    if (point <= 0) {
        text += "0";
        text += decimalMark;
        text.append(static_cast<std::size_t>(-point), '0');
        text += digits;
    } else if (point >= static_cast<int>(digits.size())) {
        text += digits;
        text.append(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        text += digits.substr(0, static_cast<std::size_t>(point));
        text += decimalMark;
        text += digits.substr(static_cast<std::size_t>(point));
    }
    return text;
}

}  // namespace zins
