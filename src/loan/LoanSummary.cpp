#include "loan/LoanSummary.h"

#include "loan/RepaymentSchedule.h"
#include "numbers/NumberFormat.h"
#include "screen/GraphicsKit.h"
#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "screen/device/CodePage437.h"
#include "shell/ColourSet.h"
#include "shell/ScreenFrame.h"

namespace zins {

LoanDuration loanDuration(const LoanCase& loanCase) {
    const auto wholeYears = static_cast<float>(floorNumber(wide(loanCase.monthCount) / 12));
    return {wholeYears, static_cast<float>(wide(loanCase.monthCount) - 12 * wide(wholeYears))};
}

namespace {

void printSentences(const LoanCase& loanCase) {
    const auto [wholeYears, remainingMonths] = loanDuration(loanCase);

    moveCursor(18, 6);
    printText("Um");
    printNumber(loanCase.debt);
    printText(cp437("EUR Schulden zu tilgen, müssen Sie in"));
    printNumber(wholeYears);
    printText("Jahren und ");
    printNumber(remainingMonths);
    printText("Monaten");
    endLine();

    // One column further left: the number's sign place puts its digits in column 6.
    moveCursor(19, 5);
    printPreciseNumber(repaidInTotal(loanCase));
    printText(cp437("EUR zurückzahlen."));
    endLine();

    moveCursor(20, 6);
    printText("Zahlungsende ist am 1.");
    printNumber(loanCase.month);
    printText(".");
    printNumber(loanCase.year);
    printText(".");
}

void drawNote() {
    drawPixelText(440, 20, colours.textColour, kDialogSlot, 1,
                  cp437("Dazu kommen noch Gebühren für die Kreditgewährung und/oder Auszahlung."));
}

}  // namespace

void showLoanSummary(const LoanCase& loanCase) {
    printSentences(loanCase);
    drawNote();
    showSummaryFooter();
}

}  // namespace zins
