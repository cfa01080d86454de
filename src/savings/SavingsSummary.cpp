#include "savings/SavingsSummary.h"

#include "numbers/NumberFormat.h"
#include "screen/GraphicsKit.h"
#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "screen/device/CodePage437.h"
#include "shell/ColourSet.h"
#include "shell/ScreenFrame.h"

namespace zins {
namespace {

constexpr int kSentenceColumn = 5;

}  // namespace

void workOutSavingsAmounts(SavingsCase& savings) {
    const Wide totalMonths = wide(savings.totalMonths);
    savings.fullYears = static_cast<float>(floorNumber(totalMonths / 12));
    savings.extraMonths = static_cast<float>(totalMonths - 12 * wide(savings.fullYears));
    savings.ownContribution = static_cast<float>(wide(savings.deposit) * totalMonths + wide(savings.initialCapital));
    savings.interestEarned =
        static_cast<float>(truncateNumber(wide(savings.capital)) - wide(savings.ownContribution));
}

namespace {

// The sentences. A row that runs past column 80 goes on at column 1 of the
// next row, where that row's own text then covers most of it.
void printSentences(const SavingsCase& savings) {
    moveCursor(18, kSentenceColumn);
    printText("Das Anfangskapital von ");
    printNumber(savings.initialCapital);
    printText("EUR ist mit einer monatlichen Sparrate");
    endLine();

    moveCursor(19, kSentenceColumn);
    printText("von ");
    printNumber(savings.deposit);
    printText("EUR in ");
    printNumber(savings.fullYears);
    printText("Jahren und ");
    printNumber(savings.extraMonths);
    printText("Monaten auf ");
    printPreciseNumber(truncateNumber(wide(savings.capital)));
    printText("EUR angewachsen.");
    endLine();

    moveCursor(20, kSentenceColumn);
    printText("Sie haben davon ");
    printNumber(savings.ownContribution);
    printText("EUR an Eigenleistung eingebracht.");
    endLine();

    moveCursor(21, kSentenceColumn);
    printNumber(savings.interestEarned);
    printText("EUR sind Zins und Zinseszins.");
    endLine();
}

void drawNotes() {
    drawPixelText(428, 20, colours.textColour, kDialogSlot, 1,
                  cp437("Abzuziehen davon sind Gebühren (Preisabrechnungen) des Anlageinstituts."));
    drawPixelText(440, 20, colours.textColour, kDialogSlot, 1, "und die steuerlichen Abgaben an den Fiskus.");
}

}  // namespace

void showSavingsSummary(SavingsCase& savings) {
    workOutSavingsAmounts(savings);
    printSentences(savings);
    drawNotes();
    showSummaryFooter();
}

}  // namespace zins
