/*
 * Runs form, schedule and summary in turn on one record, stopping as soon as one of them ends the
 * calculation early.
 */
#include "loan/LoanCalculator.h"

#include "loan/LoanCase.h"
#include "loan/LoanInput.h"
#include "loan/LoanSummary.h"
#include "loan/RepaymentSchedule.h"

namespace zins {
namespace {

LoanSummaryListener summaryListener = nullptr;

}  // namespace

void setLoanSummaryListener(LoanSummaryListener listener) { summaryListener = listener; }

void runLoanCalculator() {
    LoanCase loanCase;
    if (readLoanInput(loanCase) == FormOutcome::Cancelled) return;
    // Copied now because the schedule advances month and year in loanCase.
    const LoanCase typed = loanCase;
    if (tabulateRepayment(loanCase) != ScheduleOutcome::SummaryFollows) return;
    if (summaryListener) summaryListener(typed);
    showLoanSummary(loanCase);
}

}  // namespace zins
