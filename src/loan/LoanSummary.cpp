/*
 * Turns the finished record of a repaid loan into the closing sentences and puts them on the
 * screen with the fee note and the footer. The sentences are built apart from the printing, so
 * other code can use the same wording without drawing anything.
 */
#include "loan/LoanSummary.h"

#include "loan/RepaymentSchedule.h"
#include "numbers/NumberFormat.h"
#include "screen/GraphicsKit.h"
#include "screen/device/CodePage437.h"
#include "shell/ColourSet.h"
#include "shell/ScreenFrame.h"

namespace zins {

LoanDuration loanDuration(const LoanCase& loanCase) {
    // 30 months give floor(2.5) = 2 years, and 30 - 24 leaves 6 months.
    const auto wholeYears = static_cast<float>(floorNumber(wide(loanCase.monthCount) / 12));
    return {wholeYears, static_cast<float>(wide(loanCase.monthCount) - 12 * wide(wholeYears))};
}

SummarySentence loanSummarySentence(const LoanCase& loanCase) {
    const auto [wholeYears, remainingMonths] = loanDuration(loanCase);
    // Each line of pieces: the words before a figure, the figure.
    SummarySentence sentence;
    sentence.rowStart(18, 6)
        .words("Um").figure(loanCase.debt)
        .words("EUR Schulden zu tilgen, müssen Sie in").figure(wholeYears)
        .words("Jahren und ").figure(remainingMonths)
        .words("Monaten")
        .rowEnd();
    // One column further left: the number's sign place puts its digits in column 6.
    sentence.rowStart(19, 5).amount(repaidInTotal(loanCase)).words("EUR zurückzahlen.").rowEnd();
    // The schedule has advanced month and year once per tabulated month, so they now hold the end
    // date: a start in 2/2006 with 12 months gives 2/2007.
    sentence.rowStart(20, 6)
        .words("Zahlungsende ist am 1.").dateFigure(loanCase.month)
        .words(".").dateFigure(loanCase.year)
        .words(".");
    return sentence;
}

namespace {

void drawNote() {
    drawPixelText(440, 20, colours.textColour, kDialogSlot, 1,
                  cp437("Dazu kommen noch Gebühren für die Kreditgewährung und/oder Auszahlung."));
}

}  // namespace

void showLoanSummary(const LoanCase& loanCase) {
    printSentence(loanSummarySentence(loanCase));
    drawNote();
    showSummaryFooter();
}

}  // namespace zins
