// PlanMoney: the plans' amounts as a user reads them: euros rounded to whole
// cents and written with two decimals, and a typed or summary figure written
// with its shortest digits but never in exponent form (200000, not 2e+05).
//
// Cents are counted in Wide, whole numbers exact up to 2^64 cents; texts
// take their digits from the program's decimal expansion (18 significant
// digits, so amounts of 10^16 EUR and more show 18 digits, then zeros).
#pragma once

#include <string>

#include "numbers/NumberTypes.h"

namespace zins {

// euros rounded to whole cents, halves away from zero, as a count of cents;
// infinities and NaN stay as they are, -0 becomes 0.
Wide centsOf(Wide euros);

// Appends a count of cents as "-1234.56" with decimalMark as the point;
// "inf", "-inf", "nan" for what is not finite.
void appendCents(Wide cents, char decimalMark, std::string& out);
std::string centsText(Wide cents, char decimalMark);

// A stored figure with its shortest digits in positional form:
// 200000, 0.00001, 340282350000000000000000000000000000000.
std::string plainFigure(float value, char decimalMark);

}  // namespace zins
