#include "savings/SavingsInput.h"

#include <array>

#include "screen/Console.h"
#include "screen/GraphicsKit.h"
#include "screen/NumberEntry.h"
#include "screen/NumberPrint.h"
#include "screen/device/CodePage437.h"
#include "shell/ColourSet.h"
#include "shell/ScreenFrame.h"

namespace zins {
namespace {

struct Prompt {
    int row;
    int column;
    const char* text;  // UTF-8
};

// Every prompt ends in column 56 with its colon in column 48; the deposit's
// longer prompt starts further left.
constexpr std::array<Prompt, 7> kPrompts = {{
    {6, 10, "     Anfangskapital in EUR eingeben   :  --->  "},
    {7, 10, "     Zinssatz in % eingeben, z.B. 3.75:  --->  "},
    {8, 3, "monatliche Einzahlung in EUR (auch 0 möglich):  --->  "},
    {9, 10, "Anlagebeginn => Monat      z.B.     03:  --->  "},
    {10, 10, "             => Jahr       z.B.   2006:  --->  "},
    {11, 10, "Anlageende   => Monat      z.B.     11:  --->  "},
    {12, 10, "             => Jahr       z.B.   2010:  --->  "},
}};

struct Field {
    float SavingsCase::*figure;
    int row;
    int column;
    bool zeroCancels;
    NumberMask echoMask;
};

// Rate and deposit are read two columns further right, so that all echoes
// end their digits in column 63 (months in 61) and the units start in 64.
constexpr std::array<Field, 7> kFields = {{
    {&SavingsCase::initialCapital, 6, 57, true, "####### EUR"},
    {&SavingsCase::ratePercent, 7, 59, true, "##.## %"},
    {&SavingsCase::deposit, 8, 59, false, "##### EUR"},
    {&SavingsCase::startMonth, 9, 57, true, "   ##"},
    {&SavingsCase::startYear, 10, 57, true, "   ####"},
    {&SavingsCase::endMonth, 11, 57, true, "   ##"},
    {&SavingsCase::endYear, 12, 57, true, "   ####"},
}};

void paintForm() {
    clearScreen();
    drawScreenFrame();
    drawPixelText(kTitleY, 115, colours.textColour, kTitleSlot, 1,
                  ">>>>            Habenzinsberechnung           <<<<");
    for (const Prompt& prompt : kPrompts) {
        moveCursor(prompt.row, prompt.column);
        printText(cp437(prompt.text));
        endLine();
    }
}

}  // namespace

bool readSavingsInput(SavingsCase& savings) {
    savings = SavingsCase{};
    paintForm();
    for (const Field& field : kFields) {
        moveCursor(field.row, field.column);
        // Stored first: the zero test looks at the float, so a value too
        // small for it counts as 0 as well.
        const auto value = static_cast<float>(inputNumber());
        if (field.zeroCancels && value == 0) return false;
        savings.*field.figure = value;
        moveCursor(field.row, field.column);
        printMasked(field.echoMask, value);
        endLine();
    }
    return true;
}

}  // namespace zins
