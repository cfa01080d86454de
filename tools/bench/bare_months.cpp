// The bare month loop of the repayment schedule: the months of a loan run
// through advanceMonth alone, no screen, no row, no check of whether the
// balance can fall, as fast as the month arithmetic goes. The figures are
// read as the program reads typed ones. tools/bench/schedule_bench.py runs
// it beside zins-replay with the same loan; it prints the month count.
//
//   build/bare-months DEBT RATE PAYMENT
#include <cstdio>

#include "loan/LoanCase.h"
#include "loan/RepaymentSchedule.h"
#include "screen/numbers/NumberParse.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bare-months DEBT RATE PAYMENT\n");
        return 2;
    }
    zins::LoanCase loanCase;
    loanCase.debt = static_cast<float>(zins::textToNumber(argv[1]));
    loanCase.ratePercent = static_cast<float>(zins::textToNumber(argv[2]));
    loanCase.payment = static_cast<float>(zins::textToNumber(argv[3]));
    loanCase.month = 1;
    loanCase.year = 2006;
    loanCase.balance = loanCase.debt;
    // At 2^24 months the float month count stops counting, as in the schedule.
    do {
        zins::advanceMonth(loanCase);
    } while (loanCase.balance > 0 && loanCase.monthCount < 16777216);
    std::printf("%.0f\n", static_cast<double>(loanCase.monthCount));
    return 0;
}
