// RepaymentSchedule: the month-by-month repayment of a LoanCase. Each month
// the payment comes off the open balance and the month's interest is charged
// on the rest; the month is shown on one running row (row 16, under the
// heading on row 15) that the next month overwrites, and a final row replaces
// it when the debt is repaid. It never paints the form or the summary and
// never waits for a key.
#pragma once

#include "loan/LoanCase.h"

namespace zins {

inline constexpr int kLongestSummarisedMonths = 500;

enum class ScheduleOutcome {
    SummaryFollows,       // repaid within 500 months; the final row is shown
    LongerThan500Months,  // repaid after more than 500 months, or still open when
                          // the month count stops counting (16,777,216): back to the menu
    NeverRepaid,          // the balance can no longer reach zero: back to the menu
};

// Runs the schedule from balance = debt until the balance is zero or below,
// or until it is certain that it never will be: a balance that a month
// does not lower, or one that the months keep within a range above zero, or
// NaN; or until the month count cannot count further. The last month's row
// is shown in every case; the final row only before a summary.
ScheduleOutcome tabulateRepayment(LoanCase& loanCase);

// One month of the schedule: advanceMonth, then printMonthRow.
void tabulateMonth(LoanCase& loanCase);

// The figures of one month: the new interest total and balance, the month
// count and the amount paid, the month number advanced and rolled over from
// 13 to 1 (adding 1 to the year). Writes nothing on the screen.
void advanceMonth(LoanCase& loanCase);

// The heading (row 15) and the running row of the month (row 16): the
// balance and the interest in whole euros, the month count and the amount
// paid as stored.
void printMonthRow(const LoanCase& loanCase);

// The amount really repaid once the balance is zero or below: the whole
// euros the last payment overshot come off the payments. Not rounded to
// float, so a fraction of the stored paidSoFar shows with its binary digits.
Wide repaidInTotal(const LoanCase& loanCase);

}  // namespace zins
