// The screen read as text: the pixel texts that still show, at their rows,
// beside the console rows.
#include "screen/ScreenText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/replay/Replay.h"
#include "shell/ColourSet.h"

namespace zins {
namespace {

// The pixel-text lines as "row: text", "!" before an alert.
std::vector<std::string> pixelLines(const char* keys) {
    replay(keys);
    std::vector<std::string> lines;
    for (const ScreenLine& line : screenLines(colours.alertColour)) {
        if (line.kind != ScreenLine::Kind::PixelText) continue;
        lines.push_back(std::string(line.alert ? "!" : "") + std::to_string(line.row) + ": " + line.text);
    }
    return lines;
}

constexpr const char* kLoan = "1 10000{Enter}6{Enter}500{Enter}1{Enter}2006{Enter}";
constexpr const char* kTitleLine = "1: >>>>            Zins - Berechnungen            <<<<";
constexpr const char* kMenuFooter = "30: Version 1 ein \u00BBcalvenotech\u00AE\u00AB- Programm \u00A9calv. 2026";
constexpr const char* kLoanTitle = "1: >>>>            Schuldzinsberechnung           <<<<";

// The texts in pixels as the screen shows them: the dialog font's own signs
// (®, ©, the RETURN sign's arrowhead) as those signs, pieces drawn into the
// blanks of a text read at their place, a text painted over in the paper's
// colour (the blinking prompt) or filled over (the footer) gone.
TEST(ScreenText, PixelTextsAsShown) {
    struct Case {
        const char* what;
        const char* keys;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"menu", "", {kTitleLine, kMenuFooter}},
        {"exit question, its prompt blinking", "{Enter}{wait}x{wait}",
         {kTitleLine,
          "!28: =>    Wollen Sie das Programm wirklich verlassen  j oder \u25C4\u2500\u2518 / n  ? ",
          kMenuFooter}},
        {"loan form", "1", {kLoanTitle}},
        {"loan summary", kLoan,
         {kLoanTitle, "28: Dazu kommen noch Geb\u00FChren f\u00FCr die Kreditgew\u00E4hrung und/oder Auszahlung.",
          "30: ohne Gew\u00E4hr und Haftung <\u2518 = z.Men\u00FC"}},
        {"loan summary, its footer repainted", "1 10000{Enter}6{Enter}500{Enter}1{Enter}2006{Enter}{wait}x",
         {kLoanTitle, "28: Dazu kommen noch Geb\u00FChren f\u00FCr die Kreditgew\u00E4hrung und/oder Auszahlung.",
          "30: ein \u00BBcalvenotech\u00AE\u00AB -Programm <\u2518 = z.Men\u00FC"}},
        {"savings summary: two notes in one row band",
         "2 1000{Enter}3.75{Enter}50{Enter}3{Enter}2006{Enter}11{Enter}2010{Enter}",
         {"1: >>>>            Habenzinsberechnung           <<<<",
          "28: Abzuziehen davon sind Geb\u00FChren (Preisabrechnungen) des Anlageinstituts.",
          "28: und die steuerlichen Abgaben an den Fiskus.", "30: ohne Gew\u00E4hr und Haftung <\u2518 = z.Men\u00FC"}},
    };
    for (const Case& c : cases) EXPECT_EQ(pixelLines(c.keys), c.lines) << c.what;
}

// The console rows are zins-replay's rows, each after the pixel texts of its
// band; a row is an alert where its characters show the alert colour (the
// refused payment), not where a pixel text does.
TEST(ScreenText, ConsoleRowsInPlace) {
    const ReplayResult result = replay("1 10000{Enter}6{Enter}50{Enter}");
    std::vector<std::string> rows;
    std::vector<int> alertRows;
    int previousRow = 0;
    for (const ScreenLine& line : screenLines(colours.alertColour)) {
        EXPECT_GE(line.row, previousRow);
        previousRow = line.row;
        if (line.kind != ScreenLine::Kind::ConsoleRow) continue;
        rows.push_back(line.text);
        if (!line.alert) continue;
        alertRows.push_back(line.row);
        EXPECT_EQ(line.text.substr(static_cast<std::size_t>(line.alertFirstColumn) - 1,
                                   static_cast<std::size_t>(line.alertLastColumn - line.alertFirstColumn) + 2),
                  "monatliche Rate zu klein, Schuld w\u00E4chst => neue Rate eingeben !");
    }
    EXPECT_EQ(rows, result.rows);
    EXPECT_EQ(alertRows, std::vector<int>{13});

    replay("{Enter}");
    for (const ScreenLine& line : screenLines(colours.alertColour)) {
        EXPECT_EQ(line.alert, line.kind == ScreenLine::Kind::PixelText && line.row == 28) << line.row << line.text;
    }
}

}  // namespace
}  // namespace zins
