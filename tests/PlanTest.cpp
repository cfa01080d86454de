// The plans of zins-plan: each figure's text reads back as its float (and is
// the text std::to_chars gives it); every row of a loan plan shows what the
// program's running row shows for that month, and ends where the program's
// schedule ends; every row of a savings plan is the pass run one by one, and
// the plan ends on the capital the program's schedule ends on; the last line
// holds the figures of the program's summary.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/plan/LoanPlan.h"
#include "app/plan/SavingsPlan.h"
#include "app/plan/ShortestFigure.h"
#include "app/replay/Replay.h"
#include "loan/LoanInput.h"
#include "loan/RepaymentSchedule.h"
#include "savings/SavingsGrowth.h"
#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "screen/numbers/FigureBits.h"
#include "screen/numbers/NumberFormat.h"
#include "screen/numbers/NumberParse.h"
#include "support/ProgramRun.h"
#include "support/ScreenFixture.h"

namespace zins {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// --- Figures ---------------------------------------------------------------

// The float a figure's text stands for, with '.' or ',' as the decimal mark;
// nothing unless the whole text is a number.
std::optional<float> readFigure(std::string text, char decimalMark = '.') {
    if (decimalMark == ',') {
        for (char& c : text) {
            if (c == ',') c = '.';
            else if (c == '.') return std::nullopt;
        }
    }
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return value;
}

TEST(ShortestFigure, Examples) {
    struct Case {
        std::uint32_t bits;
        const char* text;
    };
    const Case cases[] = {
        {0x00000000, "0"},
        {0x80000000, "-0"},
        {0x3F800000, "1"},
        {0x40A00000, "5"},
        {0x46152E00, "9547.5"},
        {0x3DCCCCCD, "0.1"},       // 0.1f lies just above 0.1
        {0x3727C5AC, "1e-05"},     // the exponent form is shorter than 0.00001
        {0x3A83126F, "0.001"},
        {0x49742400, "1e+06"},     // shorter than 1000000
        {0x4B7FFFFF, "16777215"},
        {0x4B800000, "16777216"},  // 2^24: the plain form, of the same length as 1.6777216e+07? shorter
        {0x4C001D5A, "33584488"},  // 3358449e1 reads back too, but 33584488 is as short and nearer
        {0x5536FC7C, "1.257472e+13"},  // on the end of its interval, whose float is even
        {0x7F7FFFFF, "3.4028235e+38"},
        {0x7F000000, "1.7014118e+38"},  // 2^127, where a typed figure beyond the range ends
        {0x00000001, "1e-45"},      // the smallest subnormal
        {0x00800000, "1.1754944e-38"},
        {0x7F800000, "inf"},
        {0xFF800000, "-inf"},
        {0x7FC00000, "nan"},
        {0xFFC00000, "nan"},        // NaN's sign is not shown
        {0xC3FA8000, "-501"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortestFigure(figureOfBits(c.bits)), c.text) << std::hex << c.bits;
    }
    EXPECT_EQ(shortestFigure(9547.5f, ','), "9547,5");
    EXPECT_EQ(shortestFigure(-1.5e-7f, ','), "-1,5e-07");
}

// Every figure's text reads back as the same float, with either decimal
// mark; where the C++ library has std::to_chars for floats, the texts are its.
TEST(ShortestFigure, ReadsBackAcrossTheFloats) {
    std::vector<float> values;
    for (std::uint64_t bits = 1; bits < 0x7F800000u; bits += 65521) values.push_back(figureOfBits(static_cast<std::uint32_t>(bits)));
    for (int e = -149; e <= 127; ++e) {
        const float power = std::ldexp(1.0f, e);
        values.insert(values.end(), {power, std::nextafter(power, 0.0f), std::nextafter(power, kInf)});
    }
    for (int e = -45; e <= 38; ++e) {
        const float power = static_cast<float>(std::pow(10.0L, e));
        if (power > 0 && std::isfinite(power))
            values.insert(values.end(), {power, std::nextafter(power, 0.0f), std::nextafter(power, kInf)});
    }
    int mismatches = 0;
    for (const float magnitude : values) {
        for (const float value : {magnitude, -magnitude}) {
            const std::string text = shortestFigure(value);
            ASSERT_LE(text.size(), kLongestFigureText);
            const auto back = readFigure(text);
            const auto backComma = readFigure(shortestFigure(value, ','), ',');
            if (!back || bitsOfFigure(*back) != bitsOfFigure(value) || !backComma ||
                bitsOfFigure(*backComma) != bitsOfFigure(value)) {
                ADD_FAILURE() << text << " for " << std::hex << bitsOfFigure(value);
                if (++mismatches > 10) return;
            }
#if defined(__cpp_lib_to_chars)
            char library[64];
            const auto end = std::to_chars(library, library + sizeof library, value).ptr;
            if (std::string(library, end) != text) {
                ADD_FAILURE() << text << " against " << std::string(library, end) << " for " << std::hex
                              << bitsOfFigure(value);
                if (++mismatches > 10) return;
            }
#endif
        }
    }
}

// --- Plans as CSV ------------------------------------------------------------

template <class Plan>
std::vector<std::string> linesOf(Plan plan) {
    std::string text;
    while (plan.appendLine(text)) {
    }
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> fieldsOf(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream stream(line);
    while (std::getline(stream, field, separator)) fields.push_back(field);
    if (!line.empty() && line.back() == separator) fields.emplace_back();
    return fields;
}

// A row of figures read back; fails the test for a field that is no number.
std::vector<float> figuresOf(const std::string& line, PlanFormat format) {
    const char separator = format == PlanFormat::Csv ? ';' : ',';
    const char mark = format == PlanFormat::Csv ? ',' : '.';
    std::vector<float> figures;
    for (const std::string& field : fieldsOf(line, separator)) {
        const auto figure = readFigure(field, mark);
        EXPECT_TRUE(figure) << "no number: " << field << " in " << line;
        figures.push_back(figure.value_or(0));
    }
    return figures;
}

// The summary line's fields after its label, as label -> text.
std::vector<std::string> summaryFields(const std::string& line, PlanFormat format) {
    std::vector<std::string> fields = fieldsOf(line, format == PlanFormat::Csv ? ';' : ',');
    EXPECT_EQ(fields.at(0), "Zusammenfassung") << line;
    return fields;
}

bool sameFigure(float a, float b) { return bitsOfFigure(a) == bitsOfFigure(b) || (std::isnan(a) && std::isnan(b)); }

// --- Loans -------------------------------------------------------------------

struct LoanPlanCase {
    const char* name;
    const char* figures[5];  // debt, rate, payment, month, year, as typed
    ScheduleOutcome outcome;
};

const LoanPlanCase kLoans[] = {
    {"worked example, 22 months", {"10000", "6", "500", "1", "2006"}, ScheduleOutcome::SummaryFollows},
    {"56 months", {"10000", "5", "200", "2", "2006"}, ScheduleOutcome::SummaryFollows},
    {"one month, payment above the debt", {"1000", "5", "2000", "12", "2006"}, ScheduleOutcome::SummaryFollows},
    {"1104 months: no summary", {"9900", "5", "41.5", "1", "2006"}, ScheduleOutcome::LongerThan500Months},
    {"exactly 12 months", {"12000", "1E-30", "1000", "3", "2006"}, ScheduleOutcome::SummaryFollows},
    {"a start month that never rolls over", {"5000", "7.5", "300", "13", "2006"}, ScheduleOutcome::SummaryFollows},
    {"fractions, a comma ending the rate", {"2500.75", "5,25", "99.99", "0.5", "2006.5"}, ScheduleOutcome::SummaryFollows},
    {"a level it never falls below", {"1000", "-10", "-5", "1", "2006"}, ScheduleOutcome::NeverRepaid},
    {"a balance in exponent form", {"3E+8", "3", "2E+7", "1", "2006"}, ScheduleOutcome::SummaryFollows},
};

LoanCase typedLoan(const char* const (&figures)[5]) {
    LoanCase loan;
    float* fields[] = {&loan.debt, &loan.ratePercent, &loan.payment, &loan.month, &loan.year};
    for (int i = 0; i < 5; ++i) *fields[i] = static_cast<float>(textToNumber(figures[i]));
    loan.firstInterest = firstInterestOf(loan.debt, loan.ratePercent);
    return loan;
}

class LoanPlanTest : public testing::ScreenFixture {};

TEST_F(LoanPlanTest, EveryRowIsTheProgramsMonthAndTheEndIsItsEnd) {
    for (const PlanFormat format : {PlanFormat::Csv, PlanFormat::CsvPoint}) {
        for (const LoanPlanCase& c : kLoans) {
            SCOPED_TRACE(c.name);
            const LoanCase typed = typedLoan(c.figures);
            ASSERT_LT(typed.firstInterest, typed.payment);
            // The program's schedule, to its end.
            LoanCase program = typed;
            const ScheduleOutcome outcome = tabulateRepayment(program);
            EXPECT_EQ(outcome, c.outcome);

            const std::vector<std::string> lines = linesOf(LoanPlan(typed, format));
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines.front(), format == PlanFormat::Csv ? "Monat;Jahr;Schuld EUR;Monate;Tilgungsbetrag EUR;Zinsen EUR"
                                                               : "Monat,Jahr,Schuld EUR,Monate,Tilgungsbetrag EUR,Zinsen EUR");
            ASSERT_EQ(static_cast<float>(lines.size() - 2), program.monthCount);

            // Month by month beside the program's own months: the running row
            // the program writes after each month (rows 16 and 17, with what
            // earlier months left standing), then the same from the plan's rows.
            LoanCase month = typed;
            startRepayment(month);
            std::vector<std::string> shown;
            std::vector<LoanCase> months;
            clearScreen();
            for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
                months.push_back(month);  // its month and year label the row
                tabulateMonth(month);
                shown.push_back(consoleRowText(16) + "\n" + consoleRowText(17));
            }
            clearScreen();
            for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
                const std::vector<float> row = figuresOf(lines[i], format);
                ASSERT_EQ(row.size(), 6u) << lines[i];
                const LoanCase& before = months[i - 1];
                EXPECT_TRUE(sameFigure(row[0], before.month) && sameFigure(row[1], before.year)) << lines[i];
                LoanCase planned = before;
                planned.balance = row[2];
                planned.monthCount = row[3];
                planned.paidSoFar = row[4];
                planned.interestSoFar = row[5];
                printMonthRow(planned);
                ASSERT_EQ(consoleRowText(16) + "\n" + consoleRowText(17), shown[i - 1]) << "month " << i << ": " << lines[i];
            }
            // Their figures exactly, at the end.
            const std::vector<float> lastRow = figuresOf(lines[lines.size() - 2], format);
            EXPECT_TRUE(sameFigure(lastRow[2], month.balance) && sameFigure(lastRow[3], month.monthCount) &&
                        sameFigure(lastRow[4], month.paidSoFar) && sameFigure(lastRow[5], month.interestSoFar))
                << lines[lines.size() - 2];
            EXPECT_TRUE(sameFigure(month.balance, program.balance) && month.month == program.month &&
                        month.year == program.year);

            const std::string& last = lines.back();
            if (outcome == ScheduleOutcome::SummaryFollows) {
                EXPECT_EQ(last.rfind("Zusammenfassung", 0), 0u) << last;
            } else {
                EXPECT_EQ(last.rfind("Keine Zusammenfassung", 0), 0u) << last;
            }
        }
    }
}

// The amount repaid as the summary line writes it (the summary's 15 digits).
Wide repaidOf(std::string text) {
    for (char& c : text) if (c == ',') c = '.';
    return textToNumber(text);
}

// The summary line against the summary the program shows after the same keys.
TEST(LoanPlan, LastLineHoldsTheSummarysFigures) {
    for (const LoanPlanCase& c : kLoans) {
        SCOPED_TRACE(c.name);
        const ReplayResult run = replay(testing::calculatorKeys('1', c.figures));
        const std::vector<std::string> lines = linesOf(LoanPlan(typedLoan(c.figures), PlanFormat::Csv));
        if (c.outcome != ScheduleOutcome::SummaryFollows) {
            EXPECT_TRUE(testing::showsMenu(run)) << testing::screenText(run);
            EXPECT_EQ(lines.back().rfind("Keine Zusammenfassung;", 0), 0u) << lines.back();
            continue;
        }
        const std::vector<std::string> s = summaryFields(lines.back(), PlanFormat::Csv);
        ASSERT_EQ(s.size(), 13u) << lines.back();
        EXPECT_EQ(s[1] + s[3] + s[5] + s[7] + s[9] + s[11], "Schulden EURJahreMonateGesamtbetrag EURZahlungsende MonatJahr");
        const auto f = [&](std::size_t i) { return readFigure(s[i], ',').value_or(-1); };
        const std::vector<std::string> expected = {
            "     Um" + formatPlain(f(2), 7) + "EUR Schulden zu tilgen, müssen Sie in" + formatPlain(f(4), 7) +
                "Jahren und " + formatPlain(f(6), 7) + "Monaten",
            "    " + formatPlain(repaidOf(s[8]), 15) + "EUR zurückzahlen.",
            "     Zahlungsende ist am 1." + formatPlain(f(10), 7) + "." + formatPlain(f(12), 7) + ".",
        };
        EXPECT_EQ(testing::rowsOf(run, 18, 20), expected) << testing::screenText(run);
    }
}

// The worked examples' figures, read off the plan's rows as the screen shows them.
TEST(LoanPlan, WorkedExamples) {
    const std::vector<std::string> lines = linesOf(LoanPlan(typedLoan({"10000", "6", "500", "1", "2006"}), PlanFormat::Csv));
    ASSERT_EQ(lines.size(), 24u);
    const auto shown = [&](std::size_t month) {
        const std::vector<float> row = figuresOf(lines[month], PlanFormat::Csv);
        std::string text;
        for (const float figure : {row[0], row[1], truncateFigure(row[2]), row[3], row[4], truncateFigure(row[5])})
            text += shortestFigure(figure) + " ";
        return text;
    };
    EXPECT_EQ(shown(1), "1 2006 9547 1 500 47 ");
    EXPECT_EQ(shown(21), "9 2007 6 21 10500 506 ");
    EXPECT_EQ(shown(22), "10 2007 -495 22 11000 504 ");
    EXPECT_EQ(lines[23], "Zusammenfassung;Schulden EUR;10000;Jahre;1;Monate;10;Gesamtbetrag EUR;10505;"
                         "Zahlungsende Monat;11;Jahr;2007");
    const std::vector<std::string> table = linesOf(LoanPlan(typedLoan({"10000", "6", "500", "1", "2006"}), PlanFormat::Table));
    ASSERT_EQ(table.size(), 25u);
    EXPECT_EQ(table[0], "Tilgungsplan: Schuld 10000 EUR, Zinssatz 6 %, monatliche Rate 500 EUR, Beginn 1/2006");
    EXPECT_EQ(table[1], "Monat    Jahr       Schuld EUR    Monate  Tilgungsbetrag EUR       Zinsen EUR");
    EXPECT_EQ(table[2], "    1    2006           9547.5         1                 500             47.5");
    EXPECT_EQ(table[24], "Um 10000 EUR Schulden zu tilgen, müssen Sie in 1 Jahren und 10 Monaten 10505 EUR "
                         "zurückzahlen. Zahlungsende ist am 1.11.2007.");
}

// --- Savings -----------------------------------------------------------------

using W = Wide;

// The schedule as described, every pass run one by one: the start capital,
// then the capital after each pass; only for counts that fit.
std::vector<float> everyPass(const SavingsCase& s) {
    const auto a = static_cast<float>(12 - W(s.startMonth));
    const auto b = static_cast<float>(12 * (W(s.endYear) - W(s.startYear) - 1));
    const auto totalMonths = static_cast<float>(W(b) + W(a) + W(s.endMonth));
    float capital = static_cast<float>((W(s.ratePercent) / 100 / 12 + 1) * W(s.initialCapital));
    std::vector<float> capitals = {capital};
    const long long passes = totalMonths >= 1 ? static_cast<long long>(std::trunc(totalMonths)) : 0;
    for (long long pass = 0; pass < passes; ++pass) {
        capital = static_cast<float>((W(s.ratePercent) / 100 / 12 + 1) * (W(s.deposit) + W(capital)));
        capitals.push_back(capital);
    }
    return capitals;
}

struct SavingsPlanCase {
    const char* name;
    SavingsCase figures;  // capital, rate, deposit, start month and year, end month and year
    bool everyPassRuns;   // the plan has a row for every pass (nothing left out)
};

const SavingsPlanCase kSavings[] = {
    {"worked example, 56 passes", {1000, 3.75f, 50, 3, 2006, 11, 2010}, true},
    {"no deposit, 120 passes", {10000, 5, 0, 1, 2000, 1, 2010}, true},
    {"the same month: no pass", {1000, 3.75f, 50, 5, 2006, 5, 2006}, true},
    {"one pass", {1000, 3.75f, 50, 5, 2006, 6, 2006}, true},
    {"an end before the start", {1000, 3.75f, 50, 11, 2010, 3, 2006}, true},
    {"a fractional period, 1.5", {1000, 3.75f, 50, 1, 2006, 2.5f, 2006}, true},
    {"settles to a fixed capital", {1000, -10, 50, 1, 2000, 1, 2500}, false},
    {"alternates, an even count left", {1000, -2400, 50, 1, 2000, 5, 2083}, false},
    {"alternates, an odd count left", {1000, -2400, 50, 1, 2000, 6, 2083}, false},
    {"grows to infinity", {1000, 3.75f, 50, 1, 2000, 1, 4500}, false},
    {"becomes NaN", {1, -kInf, -kInf, 1, 2000, 6, 2083}, false},
    {"alternates without end", {1000, -2400, 50, 1, 2000, 1, 1e30f}, false},
    {"settles without end", {1000, -10, 50, 1, 2000, 1, kInf}, false},
};

class SavingsPlanTest : public testing::ScreenFixture {};

TEST_F(SavingsPlanTest, EveryRowIsAPassAndTheEndIsTheProgramsEnd) {
    for (const PlanFormat format : {PlanFormat::Csv, PlanFormat::CsvPoint}) {
        for (const SavingsPlanCase& c : kSavings) {
            SCOPED_TRACE(c.name);
            SavingsCase program = c.figures;
            clearScreen();
            growSavings(program);
            const std::string programLine = consoleRowText(16);

            const std::vector<std::string> lines = linesOf(SavingsPlan(c.figures, format));
            ASSERT_GE(lines.size(), 3u);
            std::vector<float> capitals;
            bool leftOut = false;
            for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
                if (lines[i].rfind("Ausgelassen", 0) == 0) {
                    leftOut = true;
                    continue;
                }
                const std::vector<float> row = figuresOf(lines[i], format);
                ASSERT_EQ(row.size(), 4u) << lines[i];
                EXPECT_TRUE(sameFigure(row[3], program.totalMonths)) << lines[i];
                capitals.push_back(row[2]);
            }
            EXPECT_EQ(leftOut, !c.everyPassRuns);
            // The plan's last capital is the one the program ends on, and the
            // running line written for each of its passes in turn leaves the
            // program's line (the digits of longer lines stand beside shorter).
            ASSERT_FALSE(capitals.empty());
            EXPECT_TRUE(sameFigure(capitals.back(), program.capital)) << lines[lines.size() - 2];
            clearScreen();
            for (std::size_t i = 1; i < capitals.size(); ++i) {
                moveCursor(16, 10);
                printPreciseNumber(truncateNumber(capitals[i]));
                nextPrintZone();
                printNumber(program.totalMonths);
                endLine();
            }
            EXPECT_EQ(consoleRowText(16), programLine);
            // Row for row the passes run one by one, as far as they can be run.
            if (program.totalMonths < 2e6f) {
                const std::vector<float> reference = everyPass(c.figures);
                const std::size_t compared = c.everyPassRuns ? reference.size() : capitals.size() - (leftOut ? 1 : 0);
                ASSERT_LE(compared, reference.size());
                if (c.everyPassRuns) {
                    EXPECT_EQ(capitals.size(), reference.size());
                }
                for (std::size_t i = 0; i < compared; ++i)
                    ASSERT_TRUE(sameFigure(capitals[i], reference[i])) << "pass " << i;
                EXPECT_TRUE(sameFigure(reference.back(), program.capital));
            }
        }
    }
}

TEST(SavingsPlan, WorkedExampleAndSummary) {
    const SavingsCase typed = {1000, 3.75f, 50, 3, 2006, 11, 2010};
    const std::vector<std::string> lines = linesOf(SavingsPlan(typed, PlanFormat::Csv));
    ASSERT_EQ(lines.size(), 59u);
    EXPECT_EQ(lines[0], "Monat;Jahr;Kapital EUR;Laufzeit Monate");
    EXPECT_EQ(lines[1], "3;2006;1003,125;56");
    EXPECT_EQ(lines[2], "4;2006;1056,416;56");
    EXPECT_EQ(lines[57].substr(0, 12), "11;2010;4258");
    EXPECT_EQ(lines[58], "Zusammenfassung;Anfangskapital EUR;1000;Sparrate EUR;50;Jahre;4;Monate;8;"
                         "Endkapital EUR;4258;Eigenleistung EUR;3800;Zinsen EUR;458");
    const ReplayResult run = replay(testing::calculatorKeys('2', {"1000", "3.75", "50", "3", "2006", "11", "2010"}));
    const std::vector<std::string> s = summaryFields(lines[58], PlanFormat::Csv);
    const auto f = [&](std::size_t i) { return readFigure(s.at(i), ',').value_or(-1); };
    EXPECT_EQ(testing::rowsOf(run, 18, 21),
              (std::vector<std::string>{
                  "    Das Anfangskapital von " + formatPlain(f(2), 7) + "EUR ist mit einer monatlichen Sparrate",
                  "    von " + formatPlain(f(4), 7) + "EUR in " + formatPlain(f(6), 7) + "Jahren und " +
                      formatPlain(f(8), 7) + "Monaten auf " + formatPlain(f(10), 15) + "EUR angewachsen.",
                  "    Sie haben davon " + formatPlain(f(12), 7) + "EUR an Eigenleistung eingebracht.",
                  "    " + formatPlain(f(14), 7) + "EUR sind Zins und Zinseszins.",
              }))
        << testing::screenText(run);
}

}  // namespace
}  // namespace zins
