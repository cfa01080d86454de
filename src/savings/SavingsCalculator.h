// SavingsCalculator: the savings growth calculation, chosen with 2 in the
// menu. Input form, growth schedule and summary run on one SavingsCase;
// however the calculator returns, the menu starts again from its top.
#pragma once

namespace zins {

void runSavingsCalculator();

}  // namespace zins
