#include "shell/MainMenu.h"

#include <string>

#include "loan/LoanCalculator.h"
#include "numbers/NumberParse.h"
#include "savings/SavingsCalculator.h"
#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "screen/device/CodePage437.h"
#include "screen/io/Keyboard.h"
#include "screen/io/Timing.h"
#include "shell/ExitQuestion.h"
#include "shell/ScreenFrame.h"

namespace zins {
namespace {

constexpr int kPromptRow = 4;
constexpr int kPromptColumn = 68;

void printMenuLines() {
    moveCursor(3, 6);
    printText("    *   Schuldzins-Berechnung                    =   1    ");
    endLine();
    moveCursor(5, 6);
    printText("    *   Habenzins-Berechnung                     =   2    ");
    endLine();
    moveCursor(8, 6);
    printText(cp437("    *   ENDE                                     =   0  oder RETURN <─┘"));
    endLine();
}

// Blinks the prompt until a key comes, echoes the key's numeric value in
// row 4, column 68, and returns it.
float readMenuChoice() {
    const std::string questionMark = "?";
    const std::string invertedQuestionMark = cp437("¿");
    for (;;) {
        const std::string menuKey = pollKey();
        pause(0.2);
        moveCursor(kPromptRow, kPromptColumn);
        printText(questionMark);
        pause(0.2);
        moveCursor(kPromptRow, kPromptColumn);
        printText(invertedQuestionMark);
        if (menuKey.empty()) continue;
        const auto menuChoice = static_cast<float>(textToNumber(menuKey));
        moveCursor(kPromptRow, kPromptColumn);
        printNumber(menuChoice);
        return menuChoice;
    }
}

}  // namespace

void runMainMenu() {
    for (;;) {
        drawTitleScreen();
        printMenuLines();
        const float menuChoice = readMenuChoice();
        // A choice that matches none of the three starts the menu again from
        // its top, so that no stale echo stays on the screen.
        if (menuChoice == 0) {
            confirmExit();
        } else if (menuChoice == 1) {
            runLoanCalculator();
        } else if (menuChoice == 2) {
            runSavingsCalculator();
        }
    }
}

}  // namespace zins
