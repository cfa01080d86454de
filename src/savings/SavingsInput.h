// SavingsInput: the savings calculator's form. Paints the screen (frame,
// title, the seven prompts) and reads the seven figures into a fresh
// SavingsCase, echoing each one through its mask where it was typed. It never
// checks a range: any figure but 0 is taken, and 0 for the deposit too.
#pragma once

#include "savings/SavingsCase.h"
#include "shell/FormField.h"

namespace zins {

// Paints the form and reads capital, rate, deposit, start month and year, end
// month and year in this order into a fresh SavingsCase. Cancelled, at once
// and without drawing anything more, when a figure other than the deposit is
// stored as 0: the user's way back to the menu.
[[nodiscard]] FormOutcome readSavingsInput(SavingsCase& savings);

}  // namespace zins
