// zins-bare-schedule DEBT RATE PAYMENT: a loan's schedule in this process,
// headless and with its running row as the program runs it, then the same
// number of months as bare arithmetic (the month step alone), each timed.
// Prints one line: "months M schedule S s bare B s ratio R". The figures are
// read as the form reads them, rounded to float; no payment check.
// bench/tools/schedule_bench.py uses it to set a schedule beside its
// arithmetic.
//
// zins-bare-schedule --bare DEBT RATE PAYMENT: the bare months alone, as a
// whole process to set beside zins-replay's: the schedule's own month step
// (MonthStep) until the balance is zero or below or the month count stops
// counting (2^24); prints the month count.
//
// zins-bare-schedule --bare-savings CAPITAL RATE DEPOSIT START_MONTH START_YEAR END_MONTH END_YEAR:
// the savings passes as bare arithmetic, as a whole process: growOneMonth
// pass after pass until the period ends or the capital repeats itself (the
// one before, or two back with whole pairs of passes left out, as the
// schedule ends them); prints the passes run.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "loan/LoanCase.h"
#include "loan/RepaymentSchedule.h"
#include "numbers/NumberParse.h"
#include "savings/SavingsCase.h"
#include "savings/SavingsMonth.h"
#include "screen/console/Console.h"
#include "screen/device/headless/HeadlessDevice.h"
#include "screen/io/ActiveDevice.h"

namespace {

zins::LoanCase loanOf(char** figures) {
    zins::LoanCase loanCase;
    loanCase.debt = static_cast<float>(zins::textToNumber(figures[0]));
    loanCase.ratePercent = static_cast<float>(zins::textToNumber(figures[1]));
    loanCase.payment = static_cast<float>(zins::textToNumber(figures[2]));
    loanCase.month = 1;
    loanCase.year = 2006;
    return loanCase;
}

// The passes of the period, counted in 128 bits (FLT_MAX < 2^128), and
// those run; the same ends as the schedule's.
__extension__ typedef unsigned __int128 PassCount;

unsigned long long bareSavingsPasses(char** figures) {
    zins::SavingsCase savings;
    float* fields[] = {&savings.initialCapital, &savings.ratePercent, &savings.deposit, &savings.startMonth,
                       &savings.startYear,      &savings.endMonth,    &savings.endYear};
    for (int i = 0; i < 7; ++i) *fields[i] = static_cast<float>(zins::textToNumber(figures[i]));
    zins::startSavings(savings);
    const float total = savings.totalMonths;
    if (!(total >= 1)) return 0;
    const bool endless = std::isinf(total);
    PassCount count = endless ? 0 : static_cast<PassCount>(std::trunc(total));
    float oneBack = savings.capital;
    float twoBack = 0;
    bool twoBackKnown = false;
    unsigned long long run = 0;
    while (endless || count > 0) {
        zins::growOneMonth(savings);
        ++run;
        if (!endless) --count;
        const float now = savings.capital;
        if (std::memcmp(&now, &oneBack, sizeof now) == 0) break;
        if (twoBackKnown && std::memcmp(&now, &twoBack, sizeof now) == 0) {
            if (endless) break;
            count %= 2;
        }
        twoBack = oneBack;
        twoBackKnown = true;
        oneBack = now;
    }
    volatile float sink = savings.capital;
    static_cast<void>(sink);
    return run;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--bare") {
        zins::LoanCase bare = loanOf(argv + 2);
        bare.balance = bare.debt;
        const zins::MonthStep step(bare);
        do {
            step.advance(bare);
        } while (bare.balance > 0 && bare.monthCount < 16777216);
        std::printf("%.0f\n", static_cast<double>(bare.monthCount));
        return 0;
    }
    if (argc == 9 && std::string(argv[1]) == "--bare-savings") {
        std::printf("%llu\n", bareSavingsPasses(argv + 2));
        return 0;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: zins-bare-schedule [--bare] DEBT RATE PAYMENT\n"
                             "       zins-bare-schedule --bare-savings CAPITAL RATE DEPOSIT START_MONTH START_YEAR END_MONTH END_YEAR\n");
        return 2;
    }
    zins::HeadlessDevice device;
    zins::attachDevice(&device);
    zins::setGraphicsScreen();
    zins::LoanCase scheduled = loanOf(argv + 1);
    auto start = std::chrono::steady_clock::now();
    zins::tabulateRepayment(scheduled);
    const double scheduleSeconds = secondsSince(start);
    zins::attachDevice(nullptr);

    // The same months, nothing shown; volatile keeps the loop from being dropped.
    zins::LoanCase bare = loanOf(argv + 1);
    bare.balance = bare.debt;
    const auto months = static_cast<long long>(scheduled.monthCount);
    const zins::MonthStep step(bare);
    start = std::chrono::steady_clock::now();
    for (long long month = 0; month < months; ++month) step.advance(bare);
    const double bareSeconds = secondsSince(start);
    volatile float sink = bare.balance;
    static_cast<void>(sink);
    std::printf("months %lld schedule %.4f s bare %.4f s ratio %.2f\n", months, scheduleSeconds, bareSeconds,
                bareSeconds > 0 ? scheduleSeconds / bareSeconds : 0.0);
    return 0;
}
