// SavingsSummary: the savings calculator's last stage. Works out years and
// months, the saver's own contribution and the interest, states them in rows
// 18 to 21 under the running line, adds the notes on fees and taxes, the
// disclaimer and the way back, and waits for two keys: the first swaps the
// disclaimer for the maker line, the second ends the calculation. It never
// clears the screen or changes a colour.
#pragma once

#include "savings/SavingsCase.h"

namespace zins {

// Sets fullYears, extraMonths, ownContribution and interestEarned from the
// record as the growth schedule left it, shows the summary and returns after
// the second key.
void showSavingsSummary(SavingsCase& savings);

// The four derived amounts alone, as the summary works them out.
void workOutSavingsAmounts(SavingsCase& savings);

}  // namespace zins
