// zins-bare-schedule DEBT RATE PAYMENT: a loan's schedule in this process,
// headless and with its running row as the program runs it, then the same
// number of months as bare arithmetic (the month step alone), each timed.
// Prints one line: "months M schedule S s bare B s ratio R". The figures are
// read as the form reads them, rounded to float; no payment check.
// tools/bench/schedule_bench.py uses it to set a schedule beside its
// arithmetic.
//
// zins-bare-schedule --bare DEBT RATE PAYMENT: the bare months alone, as a
// whole process to set beside zins-replay's: the schedule's own month step
// (MonthStep) until the balance is zero or below or the month count stops
// counting (2^24); prints the month count.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "loan/LoanCase.h"
#include "loan/RepaymentSchedule.h"
#include "screen/console/Console.h"
#include "screen/device/headless/HeadlessDevice.h"
#include "screen/io/ActiveDevice.h"
#include "screen/numbers/NumberParse.h"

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
    if (argc != 4) {
        std::fprintf(stderr, "usage: zins-bare-schedule [--bare] DEBT RATE PAYMENT\n");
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
