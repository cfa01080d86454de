// The repayment schedule in months per second: the whole schedule with its
// running row written to the console every month (headless, as in the tests
// and zins-replay), beside the same months' arithmetic without any output.
// The case: 1,000,000 months of 1 EUR off a debt of 1,000,000 EUR at a rate
// too small to change a balance, so every month's figures differ.
#include <benchmark/benchmark.h>

#include "loan/LoanCase.h"
#include "loan/RepaymentSchedule.h"
#include "numbers/NumberFormat.h"
#include "screen/console/Console.h"
#include "screen/device/headless/HeadlessDevice.h"
#include "screen/io/ActiveDevice.h"
#include "support/EveryMonthSchedules.h"

namespace {

zins::LoanCase millionMonthLoan() {
    zins::LoanCase loanCase;
    loanCase.debt = 1000000;
    loanCase.ratePercent = 1e-30f;
    loanCase.payment = 1;
    loanCase.month = 1;
    loanCase.year = 2006;
    return loanCase;
}

constexpr double kMonths = 1000000;

void scheduleWithRunningRow(benchmark::State& state) {
    zins::HeadlessDevice device;
    zins::attachDevice(&device);
    zins::setGraphicsScreen();
    for (auto _ : state) {
        zins::LoanCase loanCase = millionMonthLoan();
        benchmark::DoNotOptimize(zins::tabulateRepayment(loanCase));
        if (loanCase.monthCount != kMonths) state.SkipWithError("the schedule did not take 1,000,000 months");
    }
    state.counters["months/s"] = benchmark::Counter(kMonths, benchmark::Counter::kIsIterationInvariantRate);
    zins::attachDevice(nullptr);
}
BENCHMARK(scheduleWithRunningRow)->Unit(benchmark::kMillisecond);

void scheduleArithmeticOnly(benchmark::State& state) {
    for (auto _ : state) {
        zins::LoanCase loanCase = millionMonthLoan();
        loanCase.balance = loanCase.debt;
        do {
            zins::advanceMonth(loanCase);
            benchmark::DoNotOptimize(loanCase);
        } while (loanCase.balance > 0);
        if (loanCase.monthCount != kMonths) state.SkipWithError("the schedule did not take 1,000,000 months");
    }
    state.counters["months/s"] = benchmark::Counter(kMonths, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(scheduleArithmeticOnly)->Unit(benchmark::kMillisecond);

// The same months as the schedule runs them: the month's constants (the rate,
// the payment and the month factor in Wide) taken once, then month by month.
void scheduleMonthStepOnly(benchmark::State& state) {
    for (auto _ : state) {
        zins::LoanCase loanCase = millionMonthLoan();
        loanCase.balance = loanCase.debt;
        const zins::MonthStep step(loanCase);
        do {
            step.advance(loanCase);
            benchmark::DoNotOptimize(loanCase);
        } while (loanCase.balance > 0);
        if (loanCase.monthCount != kMonths) state.SkipWithError("the schedule did not take 1,000,000 months");
    }
    state.counters["months/s"] = benchmark::Counter(kMonths, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(scheduleMonthStepOnly)->Unit(benchmark::kMillisecond);

// The loans of schedule_bench.py's ratio, in this process: the schedule as
// the program runs it beside its bare month loop (MonthStep alone, until the
// balance is zero or below), so that their ratio is the schedule's own cost
// without the process's start. Argument: the loan's number in kRatioLoans.
struct RatioLoan {
    float debt, ratePercent, payment;
};
constexpr RatioLoan kRatioLoans[] = {
    {632120, 0.0012f, 1},     // 1,002,321 months
    {632120, 0.0012f, 1.37f}, // the amount paid a new length most months
    {9999999, 0.001f, 9.3f},  // many digit counts
};

zins::LoanCase ratioLoan(const benchmark::State& state) {
    const RatioLoan& loan = kRatioLoans[state.range(0)];
    zins::LoanCase loanCase;
    loanCase.debt = loan.debt;
    loanCase.ratePercent = loan.ratePercent;
    loanCase.payment = loan.payment;
    loanCase.month = 1;
    loanCase.year = 2006;
    return loanCase;
}

void ratioLoanSchedule(benchmark::State& state) {
    zins::HeadlessDevice device;
    zins::attachDevice(&device);
    zins::setGraphicsScreen();
    float months = 0;
    for (auto _ : state) {
        zins::LoanCase loanCase = ratioLoan(state);
        benchmark::DoNotOptimize(zins::tabulateRepayment(loanCase));
        months = loanCase.monthCount;
    }
    state.counters["months/s"] = benchmark::Counter(months, benchmark::Counter::kIsIterationInvariantRate);
    zins::attachDevice(nullptr);
}
BENCHMARK(ratioLoanSchedule)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void ratioLoanBareMonths(benchmark::State& state) {
    float months = 0;
    for (auto _ : state) {
        zins::LoanCase loanCase = ratioLoan(state);
        loanCase.balance = loanCase.debt;
        const zins::MonthStep step(loanCase);
        do {
            step.advance(loanCase);
        } while (loanCase.balance > 0 && loanCase.monthCount < 16777216);
        benchmark::DoNotOptimize(loanCase);
        months = loanCase.monthCount;
    }
    state.counters["months/s"] = benchmark::Counter(months, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ratioLoanBareMonths)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// One running row alone, from a prepared month: what the console and the
// number formats cost for each month shown.
void monthRowOnly(benchmark::State& state) {
    zins::HeadlessDevice device;
    zins::attachDevice(&device);
    zins::setGraphicsScreen();
    zins::LoanCase loanCase = millionMonthLoan();
    loanCase.balance = loanCase.debt;
    for (auto _ : state) {
        zins::advanceMonth(loanCase);
        zins::testing::printMonthRow(loanCase);
        if (loanCase.balance <= 0) loanCase = millionMonthLoan(), loanCase.balance = loanCase.debt;
    }
    zins::attachDevice(nullptr);
}
BENCHMARK(monthRowOnly);

// The four number texts of a running row alone, without the console: the
// share of the number formats in monthRowOnly.
void monthRowNumbersOnly(benchmark::State& state) {
    zins::LoanCase loanCase = millionMonthLoan();
    loanCase.balance = loanCase.debt;
    for (auto _ : state) {
        zins::advanceMonth(loanCase);
        benchmark::DoNotOptimize(zins::formatPlain(zins::truncateNumber(loanCase.balance), 15));
        benchmark::DoNotOptimize(zins::formatPlain(loanCase.monthCount, 7));
        benchmark::DoNotOptimize(zins::formatPlain(loanCase.paidSoFar, 7));
        benchmark::DoNotOptimize(zins::formatPlain(zins::truncateNumber(loanCase.interestSoFar), 15));
        if (loanCase.balance <= 0) loanCase = millionMonthLoan(), loanCase.balance = loanCase.debt;
    }
}
BENCHMARK(monthRowNumbersOnly);

}  // namespace
