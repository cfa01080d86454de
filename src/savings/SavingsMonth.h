// SavingsMonth: the month arithmetic of the savings growth, apart from the
// screen: the length of the period, the month's growth factor and one
// month's pass. The schedule (SavingsGrowth.h) runs it; so may any tool that
// needs the same figures month by month.
#pragma once

#include "savings/SavingsCase.h"

namespace zins {

// The growth factor of one month, ratePercent / 100 / 12 + 1, never
// rounded to a float.
Wide monthlyFactor(const SavingsCase& savings);

// The month steps from the start month to the end month, through the two
// stored intermediates: 12 - startMonth and 12 x (endYear - startYear - 1).
float periodMonths(const SavingsCase& savings);

// The start of the schedule, without the screen: totalMonths from the dates,
// and the capital after the first month's interest on the initial capital.
void startSavings(SavingsCase& savings);

// One month's pass on the record: the deposit is added in full precision,
// then the whole balance earns the month's interest; only the product is
// stored in capital. Writes nothing on the screen.
void growOneMonth(SavingsCase& savings);

// A pass's product from this capital before it is stored as a float.
Wide unstoredPass(const SavingsCase& savings, float capital);

}  // namespace zins
