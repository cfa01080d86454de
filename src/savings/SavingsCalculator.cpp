#include "savings/SavingsCalculator.h"

#include "savings/SavingsCase.h"
#include "savings/SavingsGrowth.h"
#include "savings/SavingsInput.h"
#include "savings/SavingsSummary.h"

namespace zins {

void runSavingsCalculator() {
    SavingsCase savings;
    if (readSavingsInput(savings) == FormOutcome::Cancelled) return;
    growSavings(savings);
    showSavingsSummary(savings);
}

}  // namespace zins
