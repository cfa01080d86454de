// LoanSummary: the three sentences under a repaid loan's schedule (duration,
// amount repaid, end of the payments), the fee note, the disclaimer and the
// key sign in the footer, and the two key waits with the footer repaint
// between them. It reads the LoanCase and never changes it or the rows above.
#pragma once

#include "loan/LoanCase.h"
#include "shell/SummarySentence.h"

namespace zins {

// The duration the summary states, floats like the record's fields.
struct LoanDuration {
    float wholeYears;       // floorNumber of monthCount / 12
    float remainingMonths;  // monthCount - 12 x wholeYears
};
LoanDuration loanDuration(const LoanCase& loanCase);

// The three sentences of a repaid loan, rows 18 to 20: the screen prints
// them, the plan's table writes them as its summary line.
SummarySentence loanSummarySentence(const LoanCase& loanCase);

void showLoanSummary(const LoanCase& loanCase);

}  // namespace zins
