// The savings calculator run whole from the menu (key 2) through the headless
// device: the form with its echoes, the running line and the summary, whole
// screen rows compared as text.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/replay/Replay.h"
#include "screen/io/Display.h"
#include "screen/device/CodePage437.h"
#include "shell/ColourSet.h"
#include "support/ProgramRun.h"

namespace zins {
namespace {

// A screen row put together from texts (UTF-8) standing at their columns,
// blanks everywhere else.
using Row = std::vector<std::pair<int, std::string>>;

std::string rowText(const Row& pieces) {
    std::array<char32_t, 80> cells;
    cells.fill(U' ');
    for (const auto& [column, text] : pieces) {
        std::string_view rest = text;
        for (int c = column; !rest.empty(); ++c) {
            const auto character = takeUtf8Character(rest);
            if (c <= 80 && character) cells[static_cast<std::size_t>(c - 1)] = *character;
        }
    }
    std::string out;
    for (const char32_t cell : cells) appendUtf8(out, cell);
    return out;
}

const std::array<Row, 7> kPromptPieces = {{
    {{10, "     Anfangskapital in EUR eingeben   :  --->  "}},
    {{10, "     Zinssatz in % eingeben, z.B. 3.75:  --->  "}},
    {{3, "monatliche Einzahlung in EUR (auch 0 möglich):  --->  "}},
    {{10, "Anlagebeginn => Monat      z.B.     03:  --->  "}},
    {{10, "             => Jahr       z.B.   2006:  --->  "}},
    {{10, "Anlageende   => Monat      z.B.     11:  --->  "}},
    {{10, "             => Jahr       z.B.   2010:  --->  "}},
}};
// Where each figure is typed and echoed.
constexpr std::array<int, 7> kFieldColumns = {57, 59, 59, 57, 57, 57, 57};

const char* const kHeading = "Kapital in EUR   nach  Monaten Gesamtlaufzeit";

std::string keysOf(const std::array<const char*, 7>& figures) { return testing::calculatorKeys('2', figures); }

struct WorkedExample {
    const char* name;
    std::array<const char*, 7> typed;   // capital, rate, deposit, start month and year, end month and year
    std::array<const char*, 7> echoes;  // at the field's column
    Row runningLine;                    // row 16
    std::array<Row, 4> summary;         // rows 18 to 21
};

const std::vector<WorkedExample> kExamples = {
    {"deposits over 56 months",
     {"1000", "3.75", "50", "3", "2006", "11", "2010"},
     {"   1000 EUR", " 3.75 %", "   50 EUR", "    3", "   2006", "   11", "   2010"},
     {{10, " 4258 "}, {29, " 56 "}},
     {{{{5, "Das Anfangskapital von  1000 EUR ist mit einer monatlichen Sparrate"}},
       {{5, "von  50 EUR in  4 Jahren und  8 Monaten auf  4258 EUR angewachsen."}},
       {{5, "Sie haben davon  3800 EUR an Eigenleistung eingebracht."}},
       {{5, " 458 EUR sind Zins und Zinseszins."}}}}},
    {"no deposit, ten years: 121 months of interest",
     {"10000", "5", "0", "1", "2000", "1", "2010"},
     {"  10000 EUR", " 5.00 %", "    0 EUR", "    1", "   2000", "    1", "   2010"},
     {{10, " 16538 "}, {29, " 120 "}},
     {{{{5, "Das Anfangskapital von  10000 EUR ist mit einer monatlichen Sparrate"}},
       {{5, "von  0 EUR in  10 Jahren und  0 Monaten auf  16538 EUR angewachsen."}},
       {{5, "Sie haben davon  10000 EUR an Eigenleistung eingebracht."}},
       {{5, " 6538 EUR sind Zins und Zinseszins."}}}}},
    {"start and end in the same month: no pass",
     {"1000", "3.75", "50", "3", "2006", "3", "2006"},
     {"   1000 EUR", " 3.75 %", "   50 EUR", "    3", "   2006", "    3", "   2006"},
     {},
     {{{{5, "Das Anfangskapital von  1000 EUR ist mit einer monatlichen Sparrate"}},
       {{5, "von  50 EUR in  0 Jahren und  0 Monaten auf  1003 EUR angewachsen."}},
       {{5, "Sie haben davon  1000 EUR an Eigenleistung eingebracht."}},
       {{5, " 3 EUR sind Zins und Zinseszins."}}}}},
    {"one month: one pass with one deposit",
     {"1000", "3.75", "50", "3", "2006", "4", "2006"},
     {"   1000 EUR", " 3.75 %", "   50 EUR", "    3", "   2006", "    4", "   2006"},
     {{10, " 1056 "}, {29, " 1 "}},
     {{{{5, "Das Anfangskapital von  1000 EUR ist mit einer monatlichen Sparrate"}},
       {{5, "von  50 EUR in  0 Jahren und  1 Monaten auf  1056 EUR angewachsen."}},
       {{5, "Sie haben davon  1050 EUR an Eigenleistung eingebracht."}},
       {{5, " 6 EUR sind Zins und Zinseszins."}}}}},
    {"twelve months make one year",
     {"1000", "3.75", "50", "3", "2006", "3", "2007"},
     {"   1000 EUR", " 3.75 %", "   50 EUR", "    3", "   2006", "    3", "   2007"},
     {{10, " 1653 "}, {29, " 12 "}},
     {{{{5, "Das Anfangskapital von  1000 EUR ist mit einer monatlichen Sparrate"}},
       {{5, "von  50 EUR in  1 Jahren und  0 Monaten auf  1653 EUR angewachsen."}},
       {{5, "Sie haben davon  1600 EUR an Eigenleistung eingebracht."}},
       {{5, " 53 EUR sind Zins und Zinseszins."}}}}},
    {"end 56 months before the start: whole years rounded down",
     {"1000", "3.75", "50", "11", "2010", "3", "2006"},
     {"   1000 EUR", " 3.75 %", "   50 EUR", "   11", "   2010", "    3", "   2006"},
     {},
     {{{{5, "Das Anfangskapital von  1000 EUR ist mit einer monatlichen Sparrate"}},
       {{5, "von  50 EUR in -5 Jahren und  4 Monaten auf  1003 EUR angewachsen."}},
       {{5, "Sie haben davon -1800 EUR an Eigenleistung eingebracht."}},
       {{5, " 2803 EUR sind Zins und Zinseszins."}}}}},
    {"fractional start month: 1.5 months, one pass",
     {"1000", "3.75", "50", "2.5", "2006", "4", "2006"},
     {"   1000 EUR", " 3.75 %", "   50 EUR", "    3", "   2006", "    4", "   2006"},
     {{10, " 1056 "}, {29, " 1.5 "}},
     {{{{5, "Das Anfangskapital von  1000 EUR ist mit einer monatlichen Sparrate"}},
       {{5, "von  50 EUR in  0 Jahren und  1.5 Monaten auf  1056 EUR angewachsen."}},
       {{5, "Sie haben davon  1075 EUR an Eigenleistung eingebracht."}},
       {{5, "-19 EUR sind Zins und Zinseszins."}}}}},
    {"negative rate and a withdrawal",
     {"1000", "-6", "-10", "1", "2000", "1", "2001"},
     {"   1000 EUR", "-6.00 %", "  -10 EUR", "    1", "   2000", "    1", "   2001"},
     {{10, " 820 "}, {29, " 12 "}},
     {{{{5, "Das Anfangskapital von  1000 EUR ist mit einer monatlichen Sparrate"}},
       {{5, "von -10 EUR in  1 Jahren und  0 Monaten auf  820 EUR angewachsen."}},
       {{5, "Sie haben davon  880 EUR an Eigenleistung eingebracht."}},
       {{5, "-60 EUR sind Zins und Zinseszins."}}}}},
    // The deposit is added to the capital in full precision: 16777217 lies
    // halfway between two floats, and only the product with the factor just
    // above 1 tips it up to 16777218. The echo of the rate leaves the last
    // two typed digits standing.
    {"the sum before the interest is not rounded; amounts in exponent form",
     {"16777216", "0.000001", "1", "1", "2000", "2", "2000"},
     {"%16777216 EUR", " 0.00 %01", "    1 EUR", "    1", "   2000", "    2", "   2000"},
     {{10, " 16777218 "}, {29, " 1 "}},
     {{{{5, "Das Anfangskapital von  1.677722E+7 EUR ist mit einer monatlichen Sparrate"}},
       {{5, "von  1 EUR in  0 Jahren und  1 Monaten auf  16777218 EUR angewachsen."}},
       {{5, "Sie haben davon  1.677722E+7 EUR an Eigenleistung eingebracht."}},
       {{5, " 2 EUR sind Zins und Zinseszins."}}}}},
    // Row 19 runs past column 80: "EUR angewachsen." goes on at column 1 of
    // row 20, whose own text then covers all of it but "EUR ".
    {"a capital of 13 digits wraps row 19",
     {"1e12", "5", "10000", "1", "2000", "1", "2001"},
     {"%999999995904 EUR", " 5.00 %", "10000 EUR", "    1", "   2000", "    1", "   2001"},
     {{10, " 1055541821440 "}, {29, " 12 "}},
     {{{{5, "Das Anfangskapital von  1E+12 EUR ist mit einer monatlichen Sparrate"}},
       {{5, "von  10000 EUR in  1 Jahren und  0 Monaten auf  1055541821440 "}},
       {{1, "EUR "}, {5, "Sie haben davon  1E+12 EUR an Eigenleistung eingebracht."}},
       {{5, " 5.554169E+10 EUR sind Zins und Zinseszins."}}}}},
    // 1000 % a year for a hundred years leaves the range of a float: the
    // capital becomes infinite and prints as such. The month count printed
    // behind the longest capitals (from column 43) stays on the screen.
    {"a capital beyond the range of a float",
     {"1000", "1000", "0", "1", "2000", "1", "2100"},
     {"   1000 EUR", "%1000.00 %", "    0 EUR", "    1", "   2000", "    1", "   2100"},
     {{10, " Inf "}, {29, " 1200 "}, {43, " 1200 "}},
     {{{{5, "Das Anfangskapital von  1000 EUR ist mit einer monatlichen Sparrate"}},
       {{5, "von  0 EUR in  100 Jahren und  0 Monaten auf  Inf EUR angewachsen."}},
       {{5, "Sie haben davon  1000 EUR an Eigenleistung eingebracht."}},
       {{5, " Inf EUR sind Zins und Zinseszins."}}}}},
    // An end year far in the future: ten million million years of months
    // are counted, and the capital, infinite long before, settles. The
    // months beyond the whole years are what the float figures give.
    {"an end year far in the future",
     {"1000", "3.75", "50", "1", "2000", "1", "1e13"},
     {"   1000 EUR", " 3.75 %", "   50 EUR", "    1", "   2000", "    1", "   %9999999827968"},
     {{10, " Inf "}, {29, " 1.2E+14 "}, {43, " 1.2E+14 "}},
     {{{{5, "Das Anfangskapital von  1000 EUR ist mit einer monatlichen Sparrate"}},
       {{5, "von  50 EUR in  1E+13 Jahren und -4194304 Monaten auf  Inf EUR angewachsen."}},
       {{5, "Sie haben davon  6E+15 EUR an Eigenleistung eingebracht."}},
       {{5, " Inf EUR sind Zins und Zinseszins."}}}}},
};

std::vector<std::string> expectedRows(const WorkedExample& example) {
    std::vector<std::string> rows;  // rows 6 to 21
    for (std::size_t f = 0; f < 7; ++f) {
        Row row = kPromptPieces[f];
        row.emplace_back(kFieldColumns[f], example.echoes[f]);
        rows.push_back(rowText(row));
    }
    rows.push_back(rowText({}));
    rows.push_back(rowText({}));
    rows.push_back(rowText({{6, kHeading}}));
    rows.push_back(rowText(example.runningLine));
    rows.push_back(rowText({}));
    for (const Row& row : example.summary) rows.push_back(rowText(row));
    return rows;
}

TEST(SavingsCalculator, WorkedExamplesShowFormRunningLineAndSummary) {
    for (const WorkedExample& example : kExamples) {
        SCOPED_TRACE(example.name);
        const ReplayResult run = replay(keysOf(example.typed));
        // The run stops at the summary's first key wait.
        EXPECT_EQ(run.end.reason, EndReason::ScriptDone);
        const std::vector<std::string> expected = expectedRows(example);
        for (int r = 6; r <= 21; ++r)
            EXPECT_EQ(run.rows[static_cast<std::size_t>(r - 1)], expected[static_cast<std::size_t>(r - 6)])
                << "row " << r;
        for (int r : {1, 2, 3, 4, 5, 22, 23, 24, 25, 26, 27, 28, 29, 30})
            EXPECT_EQ(run.rows[static_cast<std::size_t>(r - 1)], rowText({})) << "row " << r;
    }
}

const std::array<const char*, 7> kFirstExample = {"1000", "3.75", "50", "3", "2006", "11", "2010"};
const std::array<int, 7> kFieldRows = {6, 7, 8, 9, 10, 11, 12};

using testing::showsMenu;

TEST(SavingsCalculator, ZeroOrNoNumberInAnyFigureButTheDepositReturnsToTheMenu) {
    for (std::size_t field : {0u, 1u, 3u, 4u, 5u, 6u}) {
        std::string before = "2";
        for (std::size_t f = 0; f < field; ++f) before += std::string(kFirstExample[f]) + "{Enter}";
        // Up to here the form waits at this figure's cell.
        const ReplayResult waiting = replay(before);
        const std::string waitingRow = waiting.rows[static_cast<std::size_t>(kFieldRows[field] - 1)];
        EXPECT_EQ(waitingRow, rowText({kPromptPieces[field][0], {kFieldColumns[field], "?"}})) << field;
        for (const char* answer : {"0", "", "abc", "-0", "0.0"}) {
            const ReplayResult run = replay(before + answer + "{Enter}");
            EXPECT_TRUE(showsMenu(run)) << "field " << field << " answered '" << answer << "'";
        }
    }
}

TEST(SavingsCalculator, ReturnAloneAtTheDepositIsAZeroDepositAndTheFormGoesOn) {
    const ReplayResult run = replay("21000{Enter}3.75{Enter}{Enter}");
    EXPECT_EQ(run.rows[7], rowText({kPromptPieces[2][0], {59, "    0 EUR"}}));
    EXPECT_EQ(run.rows[8], rowText({kPromptPieces[3][0], {57, "?"}}));
}

TEST(SavingsCalculator, TwoKeysSwapTheDisclaimerAndThenReturnToTheMenu) {
    const std::string calculation = keysOf(kFirstExample);
    // Whether the footer strip left of the stroke shows any text pixel from
    // x 4 to 200: the disclaimer stands there, the maker line starts at 222.
    const auto disclaimerShown = [] {
        for (int y = 466; y <= 478; ++y)
            for (int x = 4; x <= 200; ++x)
                if (pixelAt(x, y) == (colours.textColour & 15)) return true;
        return false;
    };
    const ReplayResult atSummary = replay(calculation);
    EXPECT_TRUE(disclaimerShown());

    const ReplayResult afterFirstKey = replay(calculation + "{wait}x");
    EXPECT_EQ(afterFirstKey.rows[20], rowText({{5, " 458 EUR sind Zins und Zinseszins."}}));
    EXPECT_FALSE(disclaimerShown());
    EXPECT_EQ(pixelAt(555, 470), colours.textColour & 15);  // the stroke stays

    // Keys typed ahead while the schedule runs are all taken by the first
    // wait; the second still needs a key of its own.
    const ReplayResult typedAhead = replay(calculation + "xyz");
    EXPECT_EQ(typedAhead.rows[20], afterFirstKey.rows[20]);
    EXPECT_FALSE(disclaimerShown());

    const ReplayResult back = replay(calculation + "{wait}x{wait}{Enter}");
    EXPECT_TRUE(showsMenu(back));
    // RETURN ended the summary; it did not reach the menu, which still blinks.
    EXPECT_EQ(back.end.reason, EndReason::ScriptDone);
    EXPECT_TRUE(back.tones.empty());
}

}  // namespace
}  // namespace zins
