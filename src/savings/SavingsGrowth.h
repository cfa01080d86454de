// SavingsGrowth: the savings calculator's growth schedule. Works out the
// length of the period, gives the initial capital one month's interest, then
// makes one pass per whole month (deposit added, the balance earns the
// month's interest) and rewrites the running line, row 16, after each pass
// under the heading in row 15. It never waits, clears or reads a key.
#pragma once

#include "savings/SavingsCase.h"
#include "savings/SavingsMonth.h"  // startSavings and growOneMonth, for tools that run the months alone

namespace zins {

// Sets totalMonths and capital from the seven figures of the form. A period
// below one month makes no pass and leaves row 16 empty. However long the
// period, the result and the screen are those of every pass run one by one;
// passes that can no longer change anything are not run.
void growSavings(SavingsCase& savings);

}  // namespace zins
