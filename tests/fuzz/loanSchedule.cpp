// Fuzz target: the repayment schedule (tabulateRepayment), which leaves out
// unchanged pieces of the running row and stops once the balance can never
// reach zero, against the plain loop that writes the whole row every month.
//
// Input: debt, rate, payment, start month and start year, each a figure as
// figureFrom reads it.
//
// A difference is a crash: after the months the schedule ran (up to 4,000;
// longer runs are cut off and left out),
// the plain loop must leave the same figures, console rows, pixels and
// cursor; and where the schedule gave up on a balance that never falls to
// zero, the plain loop must not see it fall to zero within as many months
// again (at least 1,000).
#include <cmath>
#include <cstdint>

#include "../support/EveryMonthSchedules.h"
#include "FuzzInput.h"
#include "ScheduleScreen.h"
#include "loan/LoanCase.h"
#include "loan/RepaymentSchedule.h"
#include "numbers/NumberFormat.h"
#include "program/ProgramEnd.h"
#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "screen/device/headless/HeadlessDevice.h"

namespace {

using zins::testing::tabulateEveryMonth;

using namespace zins;

constexpr float kMostMonths = 4000;

fuzz::ScheduleScreen screenOf(const LoanCase& c) {
    return fuzz::screenOf({c.balance, c.interestSoFar, c.monthCount, c.paidSoFar, c.month, c.year});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::require;
    fuzz::FuzzBytes in(data, size);
    LoanCase start;
    start.debt = fuzz::figureFrom(in);
    start.ratePercent = fuzz::figureFrom(in);
    start.payment = fuzz::figureFrom(in);
    start.month = fuzz::figureFrom(in);
    start.year = fuzz::figureFrom(in);

    fuzz::ScheduleScreen left;
    LoanCase quick = start;
    ScheduleOutcome outcome;
    {
        fuzz::LimitedDevice device(static_cast<long long>(kMostMonths));
        fuzz::FreshScreen screen(device);
        try {
            outcome = tabulateRepayment(quick);
        } catch (const ProgramEnd&) {
            return 0;  // longer than the plain loop is run
        }
        left = screenOf(quick);
    }
    HeadlessDevice device;
    fuzz::FreshScreen screen(device);
    LoanCase every = start;
    tabulateEveryMonth(every, quick.monthCount, outcome);
    require(screenOf(every) == left, "the schedule differs from writing every month's row");
    if (outcome == ScheduleOutcome::NeverRepaid) {
        const float until = std::fmax(2 * every.monthCount, every.monthCount + 1000);
        while (every.monthCount < until && every.monthCount < 2 * kMostMonths) {
            advanceMonth(every);
            require(!(every.balance <= 0), "a balance given up as never repaid reached zero");
        }
    }
    return 0;
}
