// RepaymentSchedule: the month-by-month repayment of a LoanCase. Each month
// the payment comes off the open balance and the month's interest is charged
// on the rest; the month is shown on one running row (row 16, under the
// heading on row 15) that the next month overwrites, and a final row replaces
// it when the debt is repaid. It never paints the form or the summary and
// never waits for a key.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "loan/LoanCase.h"
#include "numbers/FigureBits.h"
#include "numbers/NumberTypes.h"

namespace zins {

inline constexpr int kLongestSummarisedMonths = 500;

// Where the schedule writes: its heading on row 15 and the month's running
// row on row 16, both from column 6.
inline constexpr int kScheduleHeadingRow = 15;
inline constexpr int kScheduleRow = 16;
inline constexpr int kScheduleColumn = 6;
inline constexpr std::string_view kScheduleHeading =
    "Schuld EUR             Monate     Tilgungsbetrag u. Zinsen in EUR";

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

// The start of a schedule: balance = debt, no interest yet.
void startRepayment(LoanCase& loanCase);

// Decides after each month whether the schedule ends there, and how: repaid
// (the balance at zero or below), never repaid (NaN, or a balance that the
// months can no longer bring to zero), or beyond counting (the month count
// stays at 2^24). The month count's test against 500 comes after the end.
// Writes nothing on the screen, so that the month loop can run without it.
class RepaymentWatch {
public:
    // Made after startRepayment.
    explicit RepaymentWatch(const LoanCase& loanCase);

    // Called after each advanceMonth: the outcome once the schedule ends with
    // this month, nothing while it goes on.
    std::optional<ScheduleOutcome> endAfterMonth(const LoanCase& loanCase);

private:
    bool neverFallsToZero(float balance);

    bool keepsOrder_;
    // With keepsOrder_, a balance at or above floor_ can no longer fall to
    // zero: it is the lower of the balance before this month (where above
    // zero) and the kept balance (lowestKeptBalance), or NaN where there is
    // neither, which no balance reaches. One comparison a month.
    float floor_;
    float kept_;          // the kept balance, NaN where there is none
    // Without keepsOrder_: the two balances before this month.
    int monthsSeen_ = 0;  // beforeLast_ holds a balance from the second month on
    float beforeLast_ = 0;
    float last_;          // the balance before this month (the debt at first)
};

// Called with each month's new balance while it is above zero.
inline bool RepaymentWatch::neverFallsToZero(float balance) {
    if (keepsOrder_) [[likely]] {
        // A balance above zero: the next month's floor is the lower of it and
        // the kept balance (kept_ < balance is false where kept_ is NaN).
        const bool certain = balance >= floor_;
        floor_ = kept_ < balance ? kept_ : balance;
        return certain;
    }
    bool certain = false;
    if (monthsSeen_ > 0) {
        const float low = std::min(beforeLast_, last_);
        const float high = std::max(beforeLast_, last_);
        certain = low > 0 && balance >= low && balance <= high;
    }
    beforeLast_ = last_;
    last_ = balance;
    ++monthsSeen_;
    return certain;
}

// Inline: the month loop asks it every month.
inline std::optional<ScheduleOutcome> RepaymentWatch::endAfterMonth(const LoanCase& loanCase) {
    if (!(loanCase.balance > 0)) [[unlikely]] {
        // NaN (from inf - inf, or 0 x inf) stays NaN in every later month.
        return std::isnan(loanCase.balance) ? ScheduleOutcome::NeverRepaid : ScheduleOutcome::SummaryFollows;
    }
    if (neverFallsToZero(loanCase.balance)) [[unlikely]] return ScheduleOutcome::NeverRepaid;
    // The month count is a float: at 2^24 months one more month no longer
    // changes it, and the schedule cannot be counted further. The balance may
    // still be falling (a huge debt at a tiny negative rate takes some 10^9
    // months), but the repayment is far beyond 500 months either way.
    if (sumOfFigures(loanCase.monthCount, 1) == loanCase.monthCount) [[unlikely]]
        return ScheduleOutcome::LongerThan500Months;
    return std::nullopt;
}

// One month on in the calendar: the month counts up and rolls over to 1 of
// the next year at 13. A month that never equals 13 (above 12, or with a
// fraction) never rolls over.
inline void nextCalendarMonth(float& month, float& year) {
    month = sumOfFigures(month, 1);
    if (month == 13) {
        month = 1;
        year = sumOfFigures(year, 1);
    }
}

// The arithmetic of a loan's months, with what no month changes (the rate,
// the payment and the month factor ratePercent / 100 / 12 + 1) taken into
// Wide once instead of every month: the same values, so the same figures.
// Made from the LoanCase whose months it then advances.
class MonthStep {
public:
    explicit MonthStep(const LoanCase& loanCase);

    // The figures of one month: the new interest total and balance, the
    // month count and the amount paid, the month number advanced and rolled
    // over from 13 to 1 (adding 1 to the year). Writes nothing on the screen.
    void advance(LoanCase& loanCase) const;

    // The interest advance adds for the month, before it is rounded into the
    // stored total: on what remains after the payment, the difference first,
    // times the rate, divided by 100, then by 12.
    Wide interestOf(const LoanCase& loanCase) const {
        return ratePercent_ * (wide(loanCase.balance) - payment_) / 100 / 12;
    }

private:
    // payment x monthCount, rounded once to a float.
    float paidFor(float monthCount) const;

    Wide ratePercent_;
    Wide payment_;
    float paymentFigure_;  // for a product with the month count, unless subnormal
    Wide factor_;
    // A subnormal payment: its magnitude in units of the smallest subnormal
    // (0 for any other payment), and its sign bit.
    std::uint32_t paymentUnits_ = 0;
    std::uint32_t paymentSign_ = 0;
};

// Inline, so that the month loop's arithmetic is compiled into the loop.
inline void MonthStep::advance(LoanCase& loanCase) const {
    const Wide newInterestSoFar = wide(loanCase.interestSoFar) + interestOf(loanCase);
    // The balance after the month: the factor times what remains after the payment.
    loanCase.balance = static_cast<float>(factor_ * (wide(loanCase.balance) - payment_));
    loanCase.monthCount = sumOfFigures(loanCase.monthCount, 1);
    loanCase.paidSoFar = paidFor(loanCase.monthCount);
    loanCase.interestSoFar = static_cast<float>(newInterestSoFar);
    nextCalendarMonth(loanCase.month, loanCase.year);
}

// A subnormal payment times a whole month count below 2^24 is a whole number
// of units of the smallest subnormal, below 2^47: exact below 2^23 units (a
// subnormal again), else rounded once to 24 bits as the Wide product is, and
// moved down 149 binary places by its exponent. In integers, because the
// processor takes a slow microcode step for every subnormal product, and
// the same on every platform.
inline float MonthStep::paidFor(float monthCount) const {
    if (paymentUnits_ != 0 && monthCount >= 0 && monthCount < 16777216.0f) {
        const auto count = static_cast<std::uint32_t>(monthCount);
        if (static_cast<float>(count) == monthCount) {
            const std::uint64_t units = std::uint64_t{paymentUnits_} * count;
            const std::uint32_t magnitude = units < (std::uint32_t{1} << 23)
                                                ? static_cast<std::uint32_t>(units)
                                                : bitsOfFigure(static_cast<float>(units)) - (std::uint32_t{149} << 23);
            return figureOfBits(magnitude | paymentSign_);
        }
    }
    return productOfFigures(paymentFigure_, monthCount);
}

// One month of the loan: MonthStep(loanCase).advance(loanCase).
void advanceMonth(LoanCase& loanCase);

// The amount really repaid once the balance is zero or below: the whole
// euros the last payment overshot come off the payments. Not rounded to
// float, so a fraction of the stored paidSoFar shows with its binary digits.
Wide repaidInTotal(const LoanCase& loanCase);

}  // namespace zins
