#include "loan/LoanInput.h"

#include <optional>
#include <string>

#include "screen/Console.h"
#include "screen/GraphicsKit.h"
#include "screen/NumberEntry.h"
#include "screen/NumberFormat.h"
#include "screen/NumberPrint.h"
#include "screen/device/CodePage437.h"
#include "shell/ColourSet.h"
#include "shell/ScreenFrame.h"

namespace zins {
namespace {

// Where a figure is typed and the mask its echo is shown through.
struct FieldPlace {
    int row;
    int column;
    NumberMask mask;
};

constexpr FieldPlace kDebtField{6, 57, "####### EUR"};
constexpr FieldPlace kRateField{7, 57, " ##.## %"};
constexpr FieldPlace kPaymentField{8, 57, "##### EUR"};
constexpr FieldPlace kMonthField{9, 58, " ##"};
constexpr FieldPlace kYearField{10, 58, " ####"};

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
    int row = kDebtField.row;
    for (const char* prompt : prompts) {
        moveCursor(row++, kPromptColumn);
        printText(cp437(prompt));
        endLine();
    }
}

// Reads one figure at its field and echoes it through the field's mask.
// Nothing when the figure is 0: the user's way out of the calculation. The
// test is on the stored value, so that no field of a calculation holds 0.
std::optional<float> readField(const FieldPlace& field) {
    moveCursor(field.row, field.column);
    const auto value = static_cast<float>(inputNumber());
    if (value == 0) return std::nullopt;
    moveCursor(field.row, field.column);
    printMasked(field.mask, value);
    endLine();
    return value;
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
std::optional<float> readPayment(float firstInterest) {
    for (;;) {
        setColour(colours.secondTextColour);
        moveCursor(kPaymentField.row, kPaymentField.column);
        printText(std::string(11, ' '));
        endLine();
        const auto payment = readField(kPaymentField);
        if (!payment || firstInterest < *payment) return payment;
        setColour(colours.alertColour);
        moveCursor(13, 10);
        printText(cp437("monatliche Rate zu klein, Schuld wächst => neue Rate eingeben !"));
        endLine();
    }
}

}  // namespace

LoanInputOutcome readLoanInput(LoanCase& loanCase) {
    paintLoanForm();

    const auto debt = readField(kDebtField);
    if (!debt) return LoanInputOutcome::Cancelled;
    loanCase.debt = *debt;
    const auto ratePercent = readField(kRateField);
    if (!ratePercent) return LoanInputOutcome::Cancelled;
    loanCase.ratePercent = *ratePercent;

    // The fraction is dropped only after both divisions.
    loanCase.firstInterest = static_cast<float>(
        truncateNumber(static_cast<Wide>(loanCase.ratePercent) * static_cast<Wide>(loanCase.debt) / 100 / 12));
    printMinimumPaymentHint(loanCase.firstInterest);

    const auto payment = readPayment(loanCase.firstInterest);
    if (!payment) return LoanInputOutcome::Cancelled;
    loanCase.payment = *payment;

    const auto month = readField(kMonthField);
    if (!month) return LoanInputOutcome::Cancelled;
    loanCase.month = *month;
    const auto year = readField(kYearField);
    if (!year) return LoanInputOutcome::Cancelled;
    loanCase.year = *year;
    return LoanInputOutcome::Complete;
}

}  // namespace zins
