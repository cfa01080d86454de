// LoanCalculator: the loan repayment calculation, chosen with 1 in the menu.
// Input form, repayment schedule and summary run on one LoanCase; however the
// calculator returns, the menu starts again from its top.
#pragma once

#include "loan/LoanCase.h"

namespace zins {

void runLoanCalculator();

// Told, just before a summary, the figures of the calculation as the form
// read them (the page offers their plan); nothing by default.
using LoanSummaryListener = void (*)(const LoanCase& typed);
void setLoanSummaryListener(LoanSummaryListener listener);

}  // namespace zins
