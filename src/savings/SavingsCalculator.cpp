/*
 * Runs one savings calculation from form to summary on a single local record; a cancelled form
 * returns before growth, listener or summary.
 */
#include "savings/SavingsCalculator.h"

#include "savings/SavingsCase.h"
#include "savings/SavingsGrowth.h"
#include "savings/SavingsInput.h"
#include "savings/SavingsSummary.h"

namespace zins {
namespace {

SavingsSummaryListener summaryListener = nullptr;

}  // namespace

void setSavingsSummaryListener(SavingsSummaryListener listener) { summaryListener = listener; }

void runSavingsCalculator() {
    SavingsCase savings;
    if (readSavingsInput(savings) == FormOutcome::Cancelled) return;
    // Copied before growSavings writes the period and capital into the record.
    const SavingsCase typed = savings;
    growSavings(savings);
    if (summaryListener) summaryListener(typed);
    showSavingsSummary(savings);
}

}  // namespace zins
