/*
 * Takes one LoanCase through the form, the schedule and, when the debt is repaid in time, the
 * summary. A cancelled form ends the run before either listener is told anything.
 */
#include "loan/LoanCalculator.h"

#include "loan/LoanCase.h"
#include "loan/LoanInput.h"
#include "loan/LoanSummary.h"
#include "loan/RepaymentSchedule.h"

namespace zins {
namespace {

LoanSummaryListener summaryListener = nullptr;
LoanWithoutSummaryListener withoutSummaryListener = nullptr;

}  // namespace

void setLoanSummaryListener(LoanSummaryListener listener) { summaryListener = listener; }

void setLoanWithoutSummaryListener(LoanWithoutSummaryListener listener) { withoutSummaryListener = listener; }

void runLoanCalculator() {
    LoanCase loanCase;
    if (readLoanInput(loanCase) == FormOutcome::Cancelled) return;
    // Copied before the schedule runs, because that advances month and year in place; the
    // listeners need the figures as typed.
    const LoanCase typed = loanCase;
    const ScheduleOutcome outcome = tabulateRepayment(loanCase);
    if (outcome != ScheduleOutcome::SummaryFollows) {
        if (withoutSummaryListener) withoutSummaryListener(typed, outcome, loanCase);
        return;
    }
    if (summaryListener) summaryListener(typed);
    showLoanSummary(loanCase);
}

}  // namespace zins
