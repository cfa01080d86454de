/*
 * Paints the loan form and fills a LoanCase from it, field by field. Debt and rate come first,
 * since they give the first month's interest, which is shown as a hint and then serves as the
 * limit the payment must exceed. Start month and year follow. A zero figure ends the form at once,
 * with the figures read before it left in the record.
 */
#include "loan/LoanInput.h"

#include <string>

#include "numbers/NumberFormat.h"
#include "screen/GraphicsKit.h"
#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "screen/device/CodePage437.h"
#include "shell/ColourSet.h"
#include "shell/ScreenFrame.h"

namespace zins {
namespace {

constexpr FormField kDebtField{6, 57, "####### EUR"};
constexpr FormField kRateField{7, 57, " ##.## %"};
constexpr FormField kPaymentField{8, 57, "##### EUR"};
constexpr FormField kMonthField{9, 58, " ##"};
constexpr FormField kYearField{10, 58, " ####"};

constexpr int kPromptColumn = 10;

void paintLoanForm() {
    clearScreen();
    drawScreenFrame();
    drawPixelText(kTitleY, 115, colours.textColour, kTitleSlot, 1,
                  ">>>>            Schuldzinsberechnung           <<<<");
    const char* const prompts[] = {
        "     Anfangsschuld in EUR eingeben    :  --->  ",
        "     Zinssatz in % eingeben, z.B. 5.25:  --->  ",
        "     monatliche Rate in EUR eingeben  :  --->  ",
        "     Rückzahlungsbeginn, Monat z.B. 2 :  --->  ",
        "     Rückzahlungsbeginn, Jahr z.B.2006:  --->  ",
    };
    // The prompts run down from the debt field's row, so their order must match the fields' rows 6
    // to 10.
    int row = kDebtField.row;
    for (const char* prompt : prompts) {
        moveCursor(row++, kPromptColumn);
        printText(cp437(prompt));
        endLine();
    }
}

void printMinimumPaymentHint(float firstInterest) {
    moveCursor(12, 6);
    printText(cp437("Sie müssen anfangs monatlich mehr als "));
    printNumber(firstInterest);
    printText(cp437("EUR zurückzahlen, sonst wird"));
    endLine();
    moveCursor(13, 6);
    printText("nichts getilgt, weil die Anfangszinsen bereits diesen Betrag ausmachen.");
    endLine();
}

// Reads payments until one exceeds the first month's interest. The warning
// stays on the screen once shown; each new try starts from a cleared field.
// False when the payment is typed as 0.
bool readPayment(float firstInterest, float& payment) {
    for (;;) {
        // Set again on each try, because a refusal leaves the alert colour on.
        setColour(colours.secondTextColour);
        moveCursor(kPaymentField.row, kPaymentField.column);
        // Eleven blanks clear columns 57 to 67, wider than the nine-character payment mask, so no
        // digits of a refused payment stay behind.
        printText(std::string(11, ' '));
        endLine();
        if (!readFormField(kPaymentField, payment)) return false;
        // Equality is refused too: with a first interest of 437, a payment of 437 is asked for
        // again and 438 passes.
        if (firstInterest < payment) return true;
        setColour(colours.alertColour);
        moveCursor(13, 10);
        printText(cp437("monatliche Rate zu klein, Schuld wächst => neue Rate eingeben !"));
        endLine();
    }
}

}  // namespace

float firstInterestOf(float debt, float ratePercent) {
    // For a debt of 100000 at 5.25 percent, 525000 / 100 / 12 is 437.5, stored as 437.
    return static_cast<float>(truncateNumber(wide(ratePercent) * wide(debt) / 100 / 12));
}

FormOutcome readLoanInput(LoanCase& loanCase) {
    paintLoanForm();
    if (!readFormField(kDebtField, loanCase.debt) || !readFormField(kRateField, loanCase.ratePercent))
        return FormOutcome::Cancelled;

    loanCase.firstInterest = firstInterestOf(loanCase.debt, loanCase.ratePercent);
    printMinimumPaymentHint(loanCase.firstInterest);

    if (!readPayment(loanCase.firstInterest, loanCase.payment) || !readFormField(kMonthField, loanCase.month) ||
        !readFormField(kYearField, loanCase.year))
        return FormOutcome::Cancelled;
    return FormOutcome::Complete;
}

}  // namespace zins
