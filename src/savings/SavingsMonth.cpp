/*
 * Works out the period and each month's capital in Wide, rounding where a float is stored.
 * startSavings sets the capital that the first growOneMonth builds on.
 */
#include "savings/SavingsMonth.h"

namespace zins {

Wide monthlyFactor(const SavingsCase& savings) { return wide(savings.ratePercent) / 100 / 12 + 1; }

float periodMonths(const SavingsCase& savings) {
    const auto monthsLeftInStartYear = static_cast<float>(12 - wide(savings.startMonth));
    // Negative within one year: 03/2006 to 11/2010 gives 9 + 36 + 11 = 56, 03 to 11 of one year 9
    // - 12 + 11 = 8.
    const auto monthsOfYearsBetween = static_cast<float>(12 * (wide(savings.endYear) - wide(savings.startYear) - 1));
    return static_cast<float>(wide(monthsOfYearsBetween) + wide(monthsLeftInStartYear) + wide(savings.endMonth));
}

void startSavings(SavingsCase& savings) {
    savings.totalMonths = periodMonths(savings);
    savings.capital = static_cast<float>(monthlyFactor(savings) * wide(savings.initialCapital));
}

void growOneMonth(SavingsCase& savings) {
    savings.capital = static_cast<float>(monthlyFactor(savings) * (wide(savings.deposit) + wide(savings.capital)));
}

Wide unstoredPass(const SavingsCase& savings, float capital) {
    return monthlyFactor(savings) * (wide(savings.deposit) + wide(capital));
}

}  // namespace zins
