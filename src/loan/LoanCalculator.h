// LoanCalculator: the loan repayment calculation, chosen with 1 in the menu.
// Input form, repayment schedule and summary run on one LoanCase; however the
// calculator returns, the menu starts again from its top.
#pragma once

namespace zins {

void runLoanCalculator();

}  // namespace zins
