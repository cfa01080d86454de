// LoanInput: the loan calculator's form. Paints the calculator's screen (frame
// and title), asks for the debt, the annual rate, the monthly payment and the
// start month and year, echoes each figure through its mask, shows the amount
// the payment must exceed and refuses a payment that does not exceed it.
// It fills the LoanCase's input fields and firstInterest; it never computes
// the schedule.
#pragma once

#include "loan/LoanCase.h"
#include "shell/FormField.h"

namespace zins {

// The first month's interest in whole euros, which a payment must exceed:
// rate x debt / 100 / 12, the fraction dropped only after both divisions.
float firstInterestOf(float debt, float ratePercent);

// Reads debt, rate, payment, start month and year into a fresh LoanCase.
// Cancelled, at once, when a figure is stored as 0.
[[nodiscard]] FormOutcome readLoanInput(LoanCase& loanCase);

}  // namespace zins
