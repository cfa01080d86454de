/*
 * Closes a savings calculation: derives the amounts the user is told from the finished record,
 * words them as four rows of text and puts them on the screen. The amounts are stored in the
 * SavingsCase itself, and the sentence only reads them back, so they must be worked out before it
 * is built. The notes are pixel text drawn beneath the printed rows, and the footer comes last.
 */
#include "savings/SavingsSummary.h"

#include "numbers/NumberFormat.h"
#include "screen/GraphicsKit.h"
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
    // Subtracts the years as stored, so both figures add up to the total: 30 months give 2 years
    // and 30 - 24 = 6 months.
    savings.extraMonths = static_cast<float>(totalMonths - 12 * wide(savings.fullYears));
    savings.ownContribution = static_cast<float>(wide(savings.deposit) * totalMonths + wide(savings.initialCapital));
    // Cuts the capital to a whole number before subtracting, matching the truncated capital in row
    // 19: 4321.87 with 4000 paid in gives 321, not 321.87.
    savings.interestEarned =
        static_cast<float>(truncateNumber(wide(savings.capital)) - wide(savings.ownContribution));
}

SummarySentence savingsSummarySentence(const SavingsCase& savings) {
    // Each line of pieces: the words before a figure, the figure.
    SummarySentence sentence;
    sentence.rowStart(18, kSentenceColumn)
        .words("Das Anfangskapital von ").figure(savings.initialCapital)
        .words("EUR ist mit einer monatlichen Sparrate")
        .rowEnd();
    sentence.rowStart(19, kSentenceColumn)
        .words("von ").figure(savings.deposit)
        .words("EUR in ").figure(savings.fullYears)
        .words("Jahren und ").figure(savings.extraMonths)
        .words("Monaten auf ").wholeFigure(truncateFigure(savings.capital))
        .words("EUR angewachsen.")
        .rowEnd();
    sentence.rowStart(20, kSentenceColumn)
        .words("Sie haben davon ").figure(savings.ownContribution)
        .words("EUR an Eigenleistung eingebracht.")
        .rowEnd();
    sentence.rowStart(21, kSentenceColumn).figure(savings.interestEarned).words("EUR sind Zins und Zinseszins.").rowEnd();
    return sentence;
}

namespace {

void drawNotes() {
    // Glyphs are looked up by byte, so the umlaut needs cp437; the second note is plain ASCII and
    // goes as it is.
    drawPixelText(428, 20, colours.textColour, kDialogSlot, 1,
                  cp437("Abzuziehen davon sind Gebühren (Preisabrechnungen) des Anlageinstituts."));
    drawPixelText(440, 20, colours.textColour, kDialogSlot, 1, "und die steuerlichen Abgaben an den Fiskus.");
}

}  // namespace

void showSavingsSummary(SavingsCase& savings) {
    workOutSavingsAmounts(savings);
    printSentence(savingsSummarySentence(savings));
    drawNotes();
    showSummaryFooter();
}

}  // namespace zins
