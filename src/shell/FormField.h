// FormField: one figure of a calculator's form, and how both forms read it.
//
// A figure is typed at its place on the console (row 1..30, column 1..80)
// through the number entry, stored as a float and echoed at the same place
// through its mask. A figure stored as 0 is the user's way out of the
// calculation, except where the form takes 0 as a figure.
#pragma once

#include "numbers/NumberFormat.h"

namespace zins {

enum class ZeroFigure {
    Cancels,   // 0 abandons the calculation
    IsTaken,   // 0 is a figure like any other (the monthly deposit)
};

struct FormField {
    int row;
    int column;
    NumberMask echoMask;
    ZeroFigure zero = ZeroFigure::Cancels;
};

// How a calculator's form ended.
enum class FormOutcome {
    Complete,   // every figure is in the record
    Cancelled,  // a figure was typed as 0: the calculation is abandoned
};

// Reads one figure at the field into figure and echoes it through the mask.
// False, with figure untouched and nothing echoed, when the stored figure is
// 0 and 0 cancels. The test is on the stored float, so that a value too small
// for it counts as 0 as well.
[[nodiscard]] bool readFormField(const FormField& field, float& figure);

}  // namespace zins
