#include "loan/LoanCalculator.h"

#include "loan/LoanCase.h"
#include "loan/LoanInput.h"
#include "loan/LoanSummary.h"
#include "loan/RepaymentSchedule.h"

namespace zins {

void runLoanCalculator() {
    LoanCase loanCase;
    if (readLoanInput(loanCase) == FormOutcome::Cancelled) return;
    if (tabulateRepayment(loanCase) != ScheduleOutcome::SummaryFollows) return;
    showLoanSummary(loanCase);
}

}  // namespace zins
