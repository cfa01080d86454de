#include "loan/RepaymentSchedule.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "numbers/FigureBits.h"
#include "numbers/NumberFormat.h"
#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "screen/console/FrameRow.h"

namespace zins {
namespace {

// 1 + the monthly rate: the rate divided by 100, then by 12, then 1 added.
Wide monthFactor(float ratePercent) { return wide(ratePercent) / 100 / 12 + 1; }

// The balance after one month: the payment subtracted first, interest at
// ratePercent / 12 percent charged on the remainder.
float balanceAfterMonth(float ratePercent, float payment, float balance) {
    return static_cast<float>(monthFactor(ratePercent) * (wide(balance) - wide(payment)));
}

void printFinalRow(const LoanCase& loanCase) {
    moveCursor(kScheduleRow, kScheduleColumn);
    printText("    0");
    nextPrintZone();
    nextPrintZone();
    printNumber(loanCase.monthCount);
    nextPrintZone();
    printPreciseNumber(repaidInTotal(loanCase));
    nextPrintZone();
    printPreciseNumber(truncateNumber(loanCase.interestSoFar));
    endLine();
}

// A balance x > 0 that a month never lowers (balanceAfterMonth(x) >= x), when
// the months draw the balance towards a level above zero: a rate between
// -1200 % and 0 with a negative payment. A month keeps the order of balances
// there, so no balance at or above x ever falls below x.
std::optional<float> lowestKeptBalance(float ratePercent, float payment) {
    const Wide factor = monthFactor(ratePercent);
    if (!(factor >= 0 && factor < 1 && payment < 0)) return std::nullopt;
    // The level the balance approaches, then lower ones until a month is seen
    // to keep it: the month's rounding may lower the level itself a little.
    const Wide level = factor * -wide(payment) / (1 - factor);
    float x = level < std::numeric_limits<float>::max() ? static_cast<float>(level) : std::numeric_limits<float>::max();
    while (x > 0) {
        if (balanceAfterMonth(ratePercent, payment, x) >= x) return x;
        x /= 2;
    }
    return std::nullopt;
}

}  // namespace

// Decides, month by month, whether a positive balance can still fall to zero.
// The month's new balance is a function of the old one alone: with a factor
// 1 + rate of 0 or more a larger balance never gives a smaller one, so once a
// month does not lower a positive balance x, no later month goes below x.
// With a negative factor a larger balance gives a smaller one, and the
// balances swing; once a third balance lands between the two before it (all
// above zero), the months keep every later balance within those two.
RepaymentWatch::RepaymentWatch(const LoanCase& loanCase)
    : keepsOrder_(monthFactor(loanCase.ratePercent) >= 0),
      kept_(lowestKeptBalance(loanCase.ratePercent, loanCase.payment).value_or(std::numeric_limits<float>::quiet_NaN())),
      last_(loanCase.debt) {
    floor_ = loanCase.debt > 0 && !(kept_ < loanCase.debt) ? loanCase.debt : kept_;
}

void startRepayment(LoanCase& loanCase) {
    loanCase.balance = loanCase.debt;
    loanCase.interestSoFar = 0;
}

Wide repaidInTotal(const LoanCase& loanCase) {
    return truncateNumber(loanCase.balance) + wide(loanCase.paidSoFar);
}

MonthStep::MonthStep(const LoanCase& loanCase)
    : ratePercent_(wide(loanCase.ratePercent)),
      payment_(wide(loanCase.payment)),
      paymentFigure_(loanCase.payment),
      factor_(monthFactor(loanCase.ratePercent)) {
    const std::uint32_t bits = bitsOfFigure(loanCase.payment);
    if ((bits & 0x7F800000u) == 0) {  // a subnormal or zero payment
        paymentUnits_ = bits & 0x7FFFFFu;
        paymentSign_ = bits & 0x80000000u;
    }
}

void advanceMonth(LoanCase& loanCase) { MonthStep(loanCase).advance(loanCase); }

namespace {

// The month's row as the schedule writes it: the balance and the interest in
// whole euros, the month count and the amount paid as stored.
constexpr FrameRow::Piece kMonthRowPieces[] = {
    FrameRow::wholePart(15), FrameRow::zone(), FrameRow::zone(), FrameRow::figure(7),
    FrameRow::zone(),        FrameRow::figure(7), FrameRow::zone(), FrameRow::wholePart(15),
};

// A figure read by itself (a volatile read): the compiler would merge the
// reads of neighbouring fields into one wide load, and a load spanning
// several stores that have not reached the cache yet is not forwarded from
// them: the processor waits until they have.
float readAlone(const float& figure) { return *static_cast<const volatile float*>(&figure); }

// The month worked out ahead taken on as the month shown: the figures it
// changed (MonthStep::advance) copied to loanCase, each read once and by
// itself, and the row's figures.
std::array<float, 4> takeMonth(const LoanCase& ahead, LoanCase& loanCase) {
    loanCase.month = readAlone(ahead.month);
    loanCase.year = readAlone(ahead.year);
    loanCase.balance = readAlone(ahead.balance);
    loanCase.interestSoFar = readAlone(ahead.interestSoFar);
    loanCase.monthCount = readAlone(ahead.monthCount);
    loanCase.paidSoFar = readAlone(ahead.paidSoFar);
    return {loanCase.balance, loanCase.monthCount, loanCase.paidSoFar, loanCase.interestSoFar};
}

}  // namespace

namespace {

// The months a call of runMonths runs at most: well under a millisecond of
// them, so that the first call, before the engine has optimised it, is short.
constexpr std::uint32_t kMonthsAtOnce = 1 << 12;

// What the month loop carries from one run of months to the next.
struct ScheduleRun {
    LoanCase& loanCase;
    RepaymentWatch watch;
    MonthStep step;
    FrameRow rows;
    // Each month's figures are worked out a month ahead, so that the
    // processor does the arithmetic while the row of the month before is
    // laid out (a month past the end is worked out and dropped).
    LoanCase ahead;
    std::optional<ScheduleOutcome> ended;
};

// Up to kMonthsAtOnce months, or fewer where the schedule ends. Out of line
// and called again for every run of months: WebAssembly engines replace a
// function by its optimised form only at its next call, never while it runs,
// so a loop entered once would run all its months in the first quick
// compilation.
[[gnu::noinline]] void runMonths(ScheduleRun& run) {
    const MonthStep& step = run.step;
    LoanCase& ahead = run.ahead;
    LoanCase& loanCase = run.loanCase;
    std::optional<ScheduleOutcome> ended;
    // The months whose frame check cannot find a frame due, asked for once.
    const std::uint32_t quiet = run.rows.takeQuietFrameChecks(kMonthsAtOnce);
    std::uint32_t months = 0;
    while (months < kMonthsAtOnce && !ended) {
        const std::array<float, 4> figures = takeMonth(ahead, loanCase);
        step.advance(ahead);
        run.rows.show(figures);
        if (months >= quiet) run.rows.showFrameIfDue();
        ended = run.watch.endAfterMonth(loanCase);
        ++months;
    }
    if (months < quiet) run.rows.giveBackFrameChecks(quiet - months);
    run.ended = ended;
}

}  // namespace

ScheduleOutcome tabulateRepayment(LoanCase& loanCase) {
    startRepayment(loanCase);
    ScheduleRun run{loanCase,
                    RepaymentWatch(loanCase),
                    MonthStep(loanCase),
                    FrameRow(kScheduleRow, kScheduleColumn, kMonthRowPieces,
                             FrameRow::Heading{kScheduleHeadingRow, kScheduleColumn, kScheduleHeading}),
                    loanCase,
                    std::nullopt};
    run.step.advance(run.ahead);
    while (!run.ended) runMonths(run);
    run.rows.flush();
    const ScheduleOutcome ended = *run.ended;
    if (ended != ScheduleOutcome::SummaryFollows) return ended;
    if (loanCase.monthCount > kLongestSummarisedMonths) return ScheduleOutcome::LongerThan500Months;
    printFinalRow(loanCase);
    return ScheduleOutcome::SummaryFollows;
}

}  // namespace zins
