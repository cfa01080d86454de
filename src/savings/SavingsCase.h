// SavingsCase: the record of one savings growth calculation.
//
// The input form fills the seven figures, the growth schedule the period and
// the capital, the summary the four derived amounts. Every field is a 32-bit
// float: each expression is worked out with a 64-bit significand (Wide) and
// rounded only when it is stored here. The record holds figures only; it
// never draws or reads anything.
#pragma once

#include "numbers/NumberTypes.h"

namespace zins {

struct SavingsCase {
    // Typed in the form.
    float initialCapital = 0;  // EUR at the start
    float ratePercent = 0;     // annual rate, 3.75 for 3.75 %
    float deposit = 0;         // EUR a month; 0 is allowed
    float startMonth = 0;
    float startYear = 0;
    float endMonth = 0;
    float endYear = 0;
    // Set by the growth schedule.
    float totalMonths = 0;  // length of the period; may be 0, negative or fractional
    float capital = 0;      // running, then final capital, with its fraction
    // Set by the summary.
    float fullYears = 0;
    float extraMonths = 0;
    float ownContribution = 0;
    float interestEarned = 0;
};

}  // namespace zins
