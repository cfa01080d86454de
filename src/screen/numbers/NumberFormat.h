// NumberFormat: the texts of the printed numbers and the whole-number roundings.
//
// Owns the plain number format of the running figures and the summaries
// (sign place, up to N significant digits, a blank behind), the masked format
// of the echoed inputs (a NumberMask such as "####### EUR"), and
// truncateNumber / floorNumber. Pure functions: nothing here writes to the
// console; the print operations hand these texts to printText.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screen/numbers/NumberTypes.h"

namespace zins {

// The plain number format with up to significantDigits (1 to 18) significant
// digits: printNumber uses 7, printPreciseNumber 15. The text is the sign place
// ("-" or a blank), the number and one blank: 0.5 gives " .5 ", -1 gives "-1 ",
// 12345678 gives " 1.234568E+7 " with 7 digits. Zero (also -0) gives " 0 ";
// infinities give " Inf " and "-Inf ", NaN gives " NaN ". Ends the program
// with an error report for a digit count outside 1 to 18.
std::string formatPlain(Wide value, int significantDigits);

// formatPlain(wide(value), significantDigits) of a stored figure, taken
// apart from the float's bits: quicker, for the schedules' running rows.
std::string formatPlainFigure(float value, int significantDigits);

// The length of formatPlainFigure(value, significantDigits) without making
// the text: quick for zero, infinities, NaN and whole numbers (by an estimate
// past 2^64, where it leaves the rounding in doubt for about one value in a
// hundred), from the decimal expansion otherwise. Nothing for a digit count
// outside 1 to 18.
std::optional<int> plainFigureWidth(float value, int significantDigits);

// A NumberMask: prefix, field of "#" with an optional ".", suffix.
using NumberMask = std::string_view;

// The value through a NumberMask: prefix, a field of "#" digit positions with
// an optional "." and further "#", then the suffix. The value is rounded half
// away from zero to the field's decimals and right-aligned in the field; a
// value too wide for it is written in full behind the marker "%":
// formatMasked(" ##.## %", 99.999f) gives " %100.00 %". Infinities and NaN
// stand as "Inf", "-Inf" and "NaN" in the field. Ends the program with an
// error report for a mask without a "#".
std::string formatMasked(NumberMask mask, Wide value);

// The value rounded toward zero: 2.7 gives 2, -2.7 gives -2. Exact for every
// Wide; infinities and NaN come back unchanged.
Wide truncateNumber(Wide value);

// truncateNumber for a stored figure: the float rounded toward zero, which
// is a float again. Equal to truncateNumber(wide(value)).
float truncateFigure(float value);

// The largest whole number not greater than the value: 2.7 gives 2, -2.3
// gives -3. Exact for every Wide; infinities and NaN come back unchanged.
Wide floorNumber(Wide value);

}  // namespace zins
