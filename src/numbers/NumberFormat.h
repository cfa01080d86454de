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

#include "numbers/NumberTypes.h"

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

// What is known of the length of a plain text without making it, for the
// writers of running rows that lay out rows they may never write: a
// figure's exact length, the interval of magnitudes about it whose texts
// have that length, and a band of magnitudes with the lengths its texts may
// have.

// Magnitudes of floats from low up to below high.
struct MagnitudeInterval {
    float low = 0;
    float high = 0;
    bool contains(float magnitude) const { return magnitude >= low && magnitude < high; }
    bool operator==(const MagnitudeInterval&) const = default;
};

// The lengths a text may have, from shortest to longest.
struct LengthRange {
    int shortest = 0;
    int longest = 0;
    bool operator==(const LengthRange&) const = default;
};

// The length of formatPlainFigure(value, significantDigits), from the same
// digits and the same layout as the text: up to 15 digits mostly from one
// 64 x 64-bit product, quick enough for a running row's figure every step.
// 0 for a digit count outside 1 to 18.
int plainFigureLength(float value, int significantDigits);

// A figure's exact length and the magnitudes about it whose plain texts have
// that length too (with significantDigits digits, 2 to 15): the figures whose
// digits round to the same first N - 1 digits and a last digit of 1 to 9, as
// the text's length follows from the place of its digits and their count less
// trailing zeros. The interval is worked out where the value's own last digit
// is not 0; nothing for zero, infinities, NaN and other digit counts. For
// writers that need a figure's exact length every step: most steps then
// cost two comparisons. One rounding of the digits gives both.
struct PlainLengthRun {
    int length = 0;
    std::optional<MagnitudeInterval> sameLength;
};
PlainLengthRun plainLengthRun(float value, int significantDigits);

// Which values a PlainLengthBand speaks of: the figures themselves, or the
// whole parts (truncateFigure) of the figures.
enum class PlainValues { Figure, WholePart };

// The lengths the plain format gives over a band of magnitudes: for every
// float whose magnitude lies in magnitudes, the text has one of lengths
// (one only where the band allows one, as for whole parts of E digits,
// E <= N).
struct PlainLengthBand {
    MagnitudeInterval magnitudes;
    LengthRange lengths;
    // The length of every whole number's text in the band, where they share
    // one (a decade of E digits, E <= N: E + 2); 0 where they do not.
    int wholeLength = 0;
};

// The band of the value's decade (10^(E-1) to below 10^E, whole parts below
// 10 from 0), or above N digits, where the exponent form holds, the band
// between two leading digits (kept clear of the values that round to one
// digit); worked out from the layout of the plain format's forms rather
// than from the value's digits: cheap to test a figure against. Nothing for
// zero, infinities, NaN, figures below 10^-45, magnitudes in those
// clearances (and within a few units of 2^-64 of a power of ten below 1),
// or a digit count outside 1 to 18.
std::optional<PlainLengthBand> plainLengthBand(float value, int significantDigits, PlainValues values);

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
