#include "loan/LoanSummary.h"

#include "loan/RepaymentSchedule.h"
#include "screen/Console.h"
#include "screen/GraphicsKit.h"
#include "screen/Keyboard.h"
#include "screen/NumberFormat.h"
#include "screen/NumberPrint.h"
#include "screen/device/CodePage437.h"
#include "shell/ColourSet.h"
#include "shell/ScreenFrame.h"

namespace zins {
namespace {

constexpr int kFooterStrokeX = 555;

void printSentences(const LoanCase& loanCase) {
    const auto wholeYears = static_cast<float>(floorNumber(static_cast<Wide>(loanCase.monthCount) / 12));
    const auto remainingMonths =
        static_cast<float>(static_cast<Wide>(loanCase.monthCount) - 12 * static_cast<Wide>(wholeYears));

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

void drawNotes() {
    drawPixelText(440, 20, colours.textColour, kDialogSlot, 1,
                  cp437("Dazu kommen noch Gebühren für die Kreditgewährung und/oder Auszahlung."));
    drawLine(kFooterStrokeX, 464, kFooterStrokeX, 478, colours.textColour);
    drawPixelText(kFooterTextY, 4, colours.textColour, kLabelSlot, 1, cp437("ohne Gewähr und Haftung"));
    drawPixelText(kFooterTextY, 560, colours.textColour, kDialogSlot, 1, cp437("<┘ = z.Menü"));
}

}  // namespace

void showLoanSummary(const LoanCase& loanCase) {
    printSentences(loanCase);
    drawNotes();
    // The first key swaps the disclaimer for the maker line; the second one
    // leaves. Each wait consumes every key typed before it.
    waitForKeyAndDrain();
    drawFooter();
    waitForKeyAndDrain();
}

}  // namespace zins
