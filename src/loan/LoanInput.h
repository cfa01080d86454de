// LoanInput: the loan calculator's form. Paints the calculator's screen (frame
// and title), asks for the debt, the annual rate, the monthly payment and the
// start month and year, echoes each figure through its mask, shows the amount
// the payment must exceed and refuses a payment that does not exceed it.
// It fills the LoanCase's input fields and firstInterest; it never computes
// the schedule.
#pragma once

#include "loan/LoanCase.h"

namespace zins {

enum class LoanInputOutcome {
    Complete,   // all five figures are in the LoanCase
    Cancelled,  // a figure was typed as 0: the calculation is abandoned
};

LoanInputOutcome readLoanInput(LoanCase& loanCase);

}  // namespace zins
