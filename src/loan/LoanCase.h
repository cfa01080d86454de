// LoanCase: the record of one loan repayment calculation, shared by its input
// form, its repayment schedule and its summary. Every field is a 32-bit float;
// a new calculation starts from a record with every field 0. It holds figures
// only: nothing here draws, reads keys or computes.
#pragma once

#include "numbers/NumberTypes.h"

namespace zins {

struct LoanCase {
    float debt = 0;           // initial debt in euros
    float ratePercent = 0;    // annual interest rate in percent, e.g. 5.25
    float payment = 0;        // monthly payment in euros
    float month = 0;          // start month; the schedule advances it once a month
    float year = 0;           // start year; the schedule adds 1 when the month rolls over
    float firstInterest = 0;  // the first month's interest in whole euros
    float balance = 0;        // debt still open after the months tabulated so far
    float interestSoFar = 0;  // interest charged over the months tabulated so far
    float monthCount = 0;     // months tabulated so far
    float paidSoFar = 0;      // payment x monthCount
};

}  // namespace zins
