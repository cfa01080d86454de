// SavingsCalculator: the savings growth calculation, chosen with 2 in the
// menu. Input form, growth schedule and summary run on one SavingsCase;
// however the calculator returns, the menu starts again from its top.
#pragma once

#include "savings/SavingsCase.h"

namespace zins {

void runSavingsCalculator();

// Told, just before a summary, the seven figures as the form read them (the
// page offers their plan); nothing by default.
using SavingsSummaryListener = void (*)(const SavingsCase& typed);
void setSavingsSummaryListener(SavingsSummaryListener listener);

}  // namespace zins
