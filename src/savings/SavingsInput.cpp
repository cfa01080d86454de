#include "savings/SavingsInput.h"

#include <array>

#include "screen/console/Console.h"
#include "screen/GraphicsKit.h"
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

// Rate and deposit are read two columns further right, so that all echoes
// end their digits in column 63 (months in 61) and the units start in 64.
constexpr FormField kCapitalField{6, 57, "####### EUR"};
constexpr FormField kRateField{7, 59, "##.## %"};
constexpr FormField kDepositField{8, 59, "##### EUR", ZeroFigure::IsTaken};
constexpr FormField kStartMonthField{9, 57, "   ##"};
constexpr FormField kStartYearField{10, 57, "   ####"};
constexpr FormField kEndMonthField{11, 57, "   ##"};
constexpr FormField kEndYearField{12, 57, "   ####"};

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

FormOutcome readSavingsInput(SavingsCase& savings) {
    paintForm();
    if (!readFormField(kCapitalField, savings.initialCapital) || !readFormField(kRateField, savings.ratePercent) ||
        !readFormField(kDepositField, savings.deposit) || !readFormField(kStartMonthField, savings.startMonth) ||
        !readFormField(kStartYearField, savings.startYear) || !readFormField(kEndMonthField, savings.endMonth) ||
        !readFormField(kEndYearField, savings.endYear))
        return FormOutcome::Cancelled;
    return FormOutcome::Complete;
}

}  // namespace zins
