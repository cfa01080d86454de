// LoanCalculator: the loan repayment calculation, chosen with 1 in the menu.
// Input form, repayment schedule and summary run on one LoanCase; however the
// calculator returns, the menu starts again from its top.
#pragma once

#include "loan/LoanCase.h"
#include "loan/RepaymentSchedule.h"

namespace zins {

void runLoanCalculator();

// Told, just before a summary, the figures of the calculation as the form
// read them (the page offers their plan); nothing by default.
using LoanSummaryListener = void (*)(const LoanCase& typed);
void setLoanSummaryListener(LoanSummaryListener listener);

// Told, when a schedule ends in the menu without a summary, the figures as
// the form read them, why (more than 500 months, or never repaid) and the
// record as the schedule left it (the page says why and offers the plan);
// nothing by default.
using LoanWithoutSummaryListener = void (*)(const LoanCase& typed, ScheduleOutcome why, const LoanCase& ended);
void setLoanWithoutSummaryListener(LoanWithoutSummaryListener listener);

}  // namespace zins
