// SavingsSummary: the savings calculator's last stage. Works out years and
// months, the saver's own contribution and the interest, states them in rows
// 18 to 21 under the running line, adds the notes on fees and taxes, the
// disclaimer and the way back, and waits for two keys: the first swaps the
// disclaimer for the maker line, the second ends the calculation. It never
// clears the screen or changes a colour.
#pragma once

#include "savings/SavingsCase.h"
#include "shell/SummarySentence.h"

namespace zins {

// Sets fullYears, extraMonths, ownContribution and interestEarned from the
// record as the growth schedule left it, shows the summary and returns after
// the second key.
void showSavingsSummary(SavingsCase& savings);

// The four derived amounts alone, as the summary works them out.
void workOutSavingsAmounts(SavingsCase& savings);

// The four sentences, rows 18 to 21, from the amounts worked out: the screen
// prints them, the plan's table writes them as its summary line. A row that
// runs past column 80 goes on at column 1 of the next row, where that row's
// own text then covers most of it.
SummarySentence savingsSummarySentence(const SavingsCase& savings);

}  // namespace zins
