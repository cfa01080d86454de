// Fuzz target: the growth schedule (growSavings), which leaves out passes
// that can no longer change anything and counts steady stretches instead of
// running them, against the plain loop that runs and writes every pass.
//
// Input: a mode byte, then the figures as figureFrom reads them, a NaN made
// quiet as the form gives it. Mode 0: all seven figures of the form.
// Otherwise: capital, rate and deposit so, with a period from 1/2000 to an
// end month and year that give up to some 4,000 passes (the capital's bits
// chosen freely reach the edges of binades, where stretches end).
//
// A difference is a crash: for every period of at most 4,096 passes the
// plain loop must leave the same period, capital, console rows, pixels and
// cursor.
#include <bit>
#include <cmath>
#include <cstdint>

#include "../support/EveryMonthSchedules.h"
#include "FuzzInput.h"
#include "ScheduleScreen.h"
#include "numbers/NumberFormat.h"
#include "savings/SavingsCase.h"
#include "savings/SavingsGrowth.h"
#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "screen/device/headless/HeadlessDevice.h"

namespace {

using zins::testing::growEveryMonth;

using namespace zins;
using W = Wide;

constexpr float kMostPasses = 4096;

// The period the plain loop works out, as the schedule does.
float periodOf(const SavingsCase& s) {
    const auto a = static_cast<float>(12 - W(s.startMonth));
    const auto b = static_cast<float>(12 * (W(s.endYear) - W(s.startYear) - 1));
    return static_cast<float>(W(b) + W(a) + W(s.endMonth));
}

// A figure as the form can give it: every NaN it gives is quiet. A
// signalling one would make the stored NaN depend on the compiler: x87 code
// that loads the float first quiets it (and of two quiet NaNs the larger
// significand wins), code that multiplies by it from memory gives the other
// operand's NaN. Built with clang the schedule and the plain loop differ
// there; with g++ they agree.
float formFigure(fuzz::FuzzBytes& in) {
    const float figure = fuzz::figureFrom(in);
    if (!std::isnan(figure)) return figure;
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(figure) | 0x400000u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::require;
    fuzz::FuzzBytes in(data, size);
    SavingsCase start;
    const bool anyFigures = in.byte() % 4 == 0;
    start.initialCapital = formFigure(in);
    start.ratePercent = formFigure(in);
    start.deposit = formFigure(in);
    if (anyFigures) {
        start.startMonth = formFigure(in);
        start.startYear = formFigure(in);
        start.endMonth = formFigure(in);
        start.endYear = formFigure(in);
    } else {
        start.startMonth = 1;
        start.startYear = 2000;
        start.endMonth = static_cast<float>(1 + in.byte() % 12);
        start.endYear = static_cast<float>(2000 + in.bits<std::uint16_t>() % 342);
    }
    // Periods too long for the plain loop, and endless ones, are left out.
    if (!(periodOf(start) <= kMostPasses)) return 0;

    fuzz::ScheduleScreen left;
    SavingsCase quick = start;
    {
        fuzz::LimitedDevice device(static_cast<long long>(kMostPasses) + 1);
        fuzz::FreshScreen screen(device);
        growSavings(quick);
        left = fuzz::screenOf({quick.totalMonths, quick.capital});
    }
    HeadlessDevice device;
    fuzz::FreshScreen screen(device);
    SavingsCase every = start;
    growEveryMonth(every);
    require(fuzz::screenOf({every.totalMonths, every.capital}) == left,
            "the growth differs from running and writing every pass");
    return 0;
}
