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

#include "app/ShortestText.h"
#include "app/plan/LoanPlan.h"
#include "app/plan/PlanMoney.h"
#include "app/plan/SavingsPlan.h"
#include "app/plan/ShortestFigure.h"
#include "app/replay/Replay.h"
#include "loan/LoanInput.h"
#include "loan/RepaymentSchedule.h"
#include "numbers/FigureBits.h"
#include "numbers/NumberFormat.h"
#include "numbers/NumberParse.h"
#include "savings/SavingsGrowth.h"
#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "support/EveryMonthSchedules.h"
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
// mark; where both std::to_chars and {fmt} are here, {fmt}'s texts, which
// the page writes, are the library's.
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
#if defined(__cpp_lib_to_chars) && defined(ZINS_WITH_FMT)
            char fmtText[kLongestFloatText];
            const std::string fromFmt(fmtText, writeFmtShortestText(value, fmtText));
            if (fromFmt != text) {
                ADD_FAILURE() << fromFmt << " from {fmt} against " << text << " for " << std::hex << bitsOfFigure(value);
                if (++mismatches > 10) return;
            }
#endif
        }
    }
}

// The whole numbers below 2^24, which the texts lay out themselves, as the
// library writes them, as floats and as doubles: every one below 10^5, then
// the multiples of 1000 (trailing zeros) and a spread, up to the end.
#if defined(__cpp_lib_to_chars)
TEST(ShortestText, WholeNumbersAsTheLibrary) {
    std::vector<std::int32_t> wholes;
    for (std::int32_t whole = 1; whole < 100000; ++whole) wholes.push_back(whole);
    for (std::int32_t whole = 100000; whole < 16777216; whole += 1000) wholes.insert(wholes.end(), {whole, whole + 7});
    for (std::int32_t whole = 100000; whole < 16777216; whole += 7919) wholes.push_back(whole);
    wholes.insert(wholes.end(), {1000000, 9000000, 10000000, 12000000, 16000000, 16777215});
    const auto asTheLibrary = [](auto value) {
        char ours[kLongestDoubleText];
        char library[kLongestDoubleText];
        const std::string_view text(ours, writeShortestText(value, ours));
        const std::string_view expected(library, std::to_chars(library, library + sizeof library, value).ptr);
        if (text == expected) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << text << " against " << expected;
    };
    for (const std::int32_t magnitude : wholes) {
        for (const std::int32_t whole : {magnitude, -magnitude}) {
            ASSERT_TRUE(asTheLibrary(static_cast<float>(whole)));
            ASSERT_TRUE(asTheLibrary(static_cast<double>(whole)));
        }
    }
}
#endif

// The replay's tick counts (thirty-seconds of a tick, up to days of ticks)
// and the edges of double, from {fmt} and as the replay writes them, as
// std::to_chars writes them.
#if defined(__cpp_lib_to_chars) && defined(ZINS_WITH_FMT)
TEST(ShortestText, DoublesFromFmtAsTheLibrary) {
    std::vector<double> values = {0.0, -0.0, 1e300, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                                  std::numeric_limits<double>::infinity(), 1e15, 1e16, 123456789012345680.0};
    for (std::int64_t subticks = 0; subticks < 200000; subticks += 7) values.push_back(static_cast<double>(subticks) / 32);
    for (std::int64_t subticks = 1; subticks < (std::int64_t{1} << 50); subticks = subticks * 3 + 1)
        values.push_back(static_cast<double>(subticks) / 32);
    for (const double magnitude : values) {
        for (const double value : {magnitude, -magnitude}) {
            char library[kLongestDoubleText];
            char fromFmt[kLongestDoubleText];
            char ours[kLongestDoubleText];
            const std::string expected(library, std::to_chars(library, library + sizeof library, value).ptr);
            EXPECT_EQ(std::string(fromFmt, writeFmtShortestText(value, fromFmt)), expected);
            EXPECT_EQ(std::string(ours, writeShortestText(value, ours)), expected);
        }
    }
}
#endif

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

// A CSV plan in its blocks: the figures read, the heading and the rows, the
// summary; each block apart from the next by an empty line.
struct PlanBlocks {
    std::vector<std::string> inputs;
    std::string heading;
    std::vector<std::string> rows;     // the data rows, "Ausgelassen" lines among them
    std::vector<std::string> summary;
};

PlanBlocks blocksOf(const std::vector<std::string>& lines) {
    PlanBlocks blocks;
    std::size_t at = 0;
    for (; at < lines.size() && !lines[at].empty(); ++at) blocks.inputs.push_back(lines[at]);
    EXPECT_LT(at + 2, lines.size());
    if (at + 2 >= lines.size()) return blocks;
    blocks.heading = lines[++at];
    for (++at; at < lines.size() && !lines[at].empty(); ++at) blocks.rows.push_back(lines[at]);
    for (++at; at < lines.size(); ++at) blocks.summary.push_back(lines[at]);
    return blocks;
}

// The value beside a label in the inputs or the summary; fails the test
// when the label is missing.
std::string valueOf(const std::vector<std::string>& block, const std::string& label, PlanFormat format) {
    const char separator = format == PlanFormat::Csv ? ';' : ',';
    for (const std::string& line : block) {
        if (line.rfind(label + separator, 0) == 0) return line.substr(label.size() + 1);
    }
    ADD_FAILURE() << "no " << label;
    return "";
}

// A field of two decimals as whole cents (finite amounts below 10^16 EUR).
long long centsOf(const std::string& field) {
    std::string digits;
    for (const char c : field) if (c != ',' && c != '.') digits += c;
    EXPECT_TRUE(field.size() >= 4 && (field[field.size() - 3] == ',' || field[field.size() - 3] == '.')) << field;
    return std::stoll(digits);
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

            const PlanBlocks plan = blocksOf(linesOf(LoanPlan(typed, format)));
            EXPECT_EQ(plan.heading, format == PlanFormat::Csv
                                        ? "Monat;Jahr;Rate EUR;Zinsanteil EUR;Tilgungsanteil EUR;Restschuld EUR;"
                                          "Schuld EUR;Monate;Tilgungsbetrag EUR;Zinsen EUR"
                                        : "Monat,Jahr,Rate EUR,Zinsanteil EUR,Tilgungsanteil EUR,Restschuld EUR,"
                                          "Schuld EUR,Monate,Tilgungsbetrag EUR,Zinsen EUR");
            ASSERT_EQ(static_cast<float>(plan.rows.size()), program.monthCount);

            // Month by month beside the program's own months: the running row
            // the program writes after each month (rows 16 and 17, with what
            // earlier months left standing), then the same from the plan's rows.
            LoanCase month = typed;
            startRepayment(month);
            std::vector<std::string> shown;
            std::vector<LoanCase> months;
            clearScreen();
            for (std::size_t i = 0; i < plan.rows.size(); ++i) {
                months.push_back(month);  // its month and year label the row
                testing::tabulateMonth(month);
                shown.push_back(consoleRowText(16) + "\n" + consoleRowText(17));
            }
            clearScreen();
            for (std::size_t i = 0; i < plan.rows.size(); ++i) {
                const std::vector<float> row = figuresOf(plan.rows[i], format);
                ASSERT_EQ(row.size(), 10u) << plan.rows[i];
                const LoanCase& before = months[i];
                EXPECT_TRUE(sameFigure(row[0], before.month) && sameFigure(row[1], before.year)) << plan.rows[i];
                LoanCase planned = before;
                planned.balance = row[6];
                planned.monthCount = row[7];
                planned.paidSoFar = row[8];
                planned.interestSoFar = row[9];
                testing::printMonthRow(planned);
                ASSERT_EQ(consoleRowText(16) + "\n" + consoleRowText(17), shown[i]) << "month " << i << ": " << plan.rows[i];
            }
            // Their figures exactly, at the end.
            const std::vector<float> lastRow = figuresOf(plan.rows.back(), format);
            EXPECT_TRUE(sameFigure(lastRow[6], month.balance) && sameFigure(lastRow[7], month.monthCount) &&
                        sameFigure(lastRow[8], month.paidSoFar) && sameFigure(lastRow[9], month.interestSoFar))
                << plan.rows.back();
            EXPECT_TRUE(sameFigure(month.balance, program.balance) && month.month == program.month &&
                        month.year == program.year);

            ASSERT_FALSE(plan.summary.empty());
            if (outcome == ScheduleOutcome::SummaryFollows) {
                EXPECT_EQ(plan.summary.front(), "Zusammenfassung");
            } else {
                EXPECT_EQ(plan.summary.front().rfind("Keine Zusammenfassung", 0), 0u) << plan.summary.front();
            }
        }
    }
}

// The amount repaid as the summary writes it (the summary's 15 digits).
Wide repaidOf(std::string text) {
    for (char& c : text) if (c == ',') c = '.';
    return textToNumber(text);
}

// The summary against the summary the program shows after the same keys.
TEST(LoanPlan, SummaryHoldsTheSummarysFigures) {
    for (const LoanPlanCase& c : kLoans) {
        SCOPED_TRACE(c.name);
        const ReplayResult run = replay(testing::calculatorKeys('1', c.figures));
        const PlanBlocks plan = blocksOf(linesOf(LoanPlan(typedLoan(c.figures), PlanFormat::Csv)));
        if (c.outcome != ScheduleOutcome::SummaryFollows) {
            EXPECT_TRUE(testing::showsMenu(run)) << testing::screenText(run);
            EXPECT_EQ(plan.summary.at(0).rfind("Keine Zusammenfassung;", 0), 0u) << plan.summary.at(0);
            continue;
        }
        const auto f = [&](const std::vector<std::string>& block, const char* label) {
            return readFigure(valueOf(block, label, PlanFormat::Csv), ',').value_or(-1);
        };
        const std::vector<std::string> expected = {
            "     Um" + formatPlain(f(plan.inputs, "Schuld EUR"), 7) + "EUR Schulden zu tilgen, müssen Sie in" +
                formatPlain(f(plan.summary, "Laufzeit Jahre"), 7) + "Jahren und " +
                formatPlain(f(plan.summary, "Laufzeit Monate"), 7) + "Monaten",
            "    " + formatPlain(repaidOf(valueOf(plan.summary, "Gesamtbetrag EUR", PlanFormat::Csv)), 15) +
                "EUR zurückzahlen.",
            "     Zahlungsende ist am 1." + formatPlain(f(plan.summary, "Zahlungsende Monat"), 7) + "." +
                formatPlain(f(plan.summary, "Zahlungsende Jahr"), 7) + ".",
        };
        EXPECT_EQ(testing::rowsOf(run, 18, 20), expected) << testing::screenText(run);
    }
}

// The shares in cents: each payment is its interest and repayment; the
// payments add up to the summary's amount repaid and the interest shares to
// the sum of the months' interest, both to the cent; the last payment leaves
// the balance at 0, and the repayments add up to the debt and what the last
// payment overshot beyond the whole euros the summary takes off.
TEST(LoanPlan, SharesAddUpToTheSummary) {
    for (const LoanPlanCase& c : kLoans) {
        SCOPED_TRACE(c.name);
        const LoanCase typed = typedLoan(c.figures);
        const PlanBlocks plan = blocksOf(linesOf(LoanPlan(typed, PlanFormat::CsvPoint)));
        long long payments = 0, interest = 0, repayments = 0;
        Wide monthsInterest = 0;
        LoanCase month = typed;
        startRepayment(month);
        const MonthStep step(month);
        for (const std::string& line : plan.rows) {
            const std::vector<std::string> f = fieldsOf(line, ',');
            ASSERT_EQ(f.size(), 10u) << line;
            EXPECT_EQ(centsOf(f[2]), centsOf(f[3]) + centsOf(f[4])) << line;
            payments += centsOf(f[2]);
            interest += centsOf(f[3]);
            repayments += centsOf(f[4]);
            monthsInterest += step.interestOf(month);
            step.advance(month);
            EXPECT_EQ(centsOf(f[5]), month.balance > 0 ? std::llround(month.balance * 100.0) : 0) << line;
        }
        EXPECT_EQ(centsOf(valueOf(plan.summary, "Summe Raten EUR", PlanFormat::CsvPoint)), payments);
        EXPECT_EQ(centsOf(valueOf(plan.summary, "Summe Zinsanteile EUR", PlanFormat::CsvPoint)), interest);
        EXPECT_EQ(centsOf(valueOf(plan.summary, "Summe Tilgungsanteile EUR", PlanFormat::CsvPoint)), repayments);
        EXPECT_TRUE(zins::centsOf(monthsInterest) == Wide(interest)) << interest;
        if (c.outcome != ScheduleOutcome::SummaryFollows) {
            // Every month the payment as typed.
            EXPECT_EQ(payments, static_cast<long long>(plan.rows.size()) * std::llround(typed.payment * 100.0));
            continue;
        }
        const Wide repaid = repaidOf(valueOf(plan.summary, "Gesamtbetrag EUR", PlanFormat::CsvPoint));
        EXPECT_TRUE(zins::centsOf(repaid) == Wide(payments)) << payments;
        EXPECT_EQ(fieldsOf(plan.rows.back(), ',').at(5), "0.00");
        // The balances are floats: each month's rounding of the balance (half
        // its last place at most) and of the cents add to the difference.
        const double overshoot = std::trunc(month.balance) - month.balance;
        const double months = static_cast<double>(plan.rows.size());
        EXPECT_NEAR(static_cast<double>(repayments), (typed.debt + overshoot) * 100,
                    1.0 + months * (0.5 + std::ldexp(typed.debt, -24) * 100));
    }
}

// The worked examples as a user sees them.
TEST(LoanPlan, WorkedExamples) {
    const LoanCase typed = typedLoan({"10000", "6", "500", "1", "2006"});
    const std::vector<std::string> lines = linesOf(LoanPlan(typed, PlanFormat::Csv));
    const PlanBlocks plan = blocksOf(lines);
    EXPECT_EQ(plan.inputs, (std::vector<std::string>{"Tilgungsplan", "Schuld EUR;10000", "Zinssatz %;6",
                                                     "Monatliche Rate EUR;500", "Beginn Monat;1", "Beginn Jahr;2006"}));
    ASSERT_EQ(plan.rows.size(), 22u);
    EXPECT_EQ(plan.rows[0], "1;2006;500,00;47,50;452,50;9547,50;9547,5;1;500;47,5");
    EXPECT_EQ(plan.rows[20], "9;2007;500,00;0,04;499,96;6,99;6,985192;21;10500;506,9851");
    EXPECT_EQ(plan.rows[21], "10;2007;5,00;-2,47;7,47;0,00;-495,4799;22;11000;504,52002");
    EXPECT_EQ(plan.summary, (std::vector<std::string>{
                                "Zusammenfassung", "Gesamtbetrag EUR;10505", "Laufzeit Jahre;1", "Laufzeit Monate;10",
                                "Zahlungsende Monat;11", "Zahlungsende Jahr;2007", "Summe Raten EUR;10505,00",
                                "Summe Zinsanteile EUR;504,52", "Summe Tilgungsanteile EUR;10000,48"}));
    const std::vector<std::string> table = linesOf(LoanPlan(typed, PlanFormat::Table));
    ASSERT_EQ(table.size(), 27u);
    EXPECT_EQ(table[0], "Tilgungsplan: Schuld 10000 EUR, Zinssatz 6 %, monatliche Rate 500 EUR, Beginn 1/2006");
    EXPECT_EQ(table[1], "Monat    Jahr        Rate EUR  Zinsanteil EUR  Tilgungsanteil EUR  Restschuld EUR       Schuld EUR"
                        "    Monate  Tilgungsbetrag EUR       Zinsen EUR");
    EXPECT_EQ(table[2], "    1    2006          500.00           47.50              452.50         9547.50           9547.5"
                        "         1                 500             47.5");
    EXPECT_EQ(table[24], "");
    EXPECT_EQ(table[25], "Um 10000 EUR Schulden zu tilgen, müssen Sie in 1 Jahren und 10 Monaten 10505 EUR "
                         "zurückzahlen. Zahlungsende ist am 1.11.2007.");
    EXPECT_EQ(table[26], "Summe der Raten 10505.00 EUR, der Zinsanteile 504.52 EUR, der Tilgungsanteile 10000.48 EUR.");
    // A figure a user reads as money never in exponent form.
    const PlanBlocks large = blocksOf(linesOf(LoanPlan(typedLoan({"200000", "4", "1000", "1", "2006"}), PlanFormat::Csv)));
    EXPECT_EQ(large.inputs.at(1), "Schuld EUR;200000");
    EXPECT_EQ(large.rows.back(), "5;2033;141,00;-2,86;143,86;0,00;-859,9498;329;329000;128140,03");
    EXPECT_EQ(valueOf(large.summary, "Gesamtbetrag EUR", PlanFormat::Csv), "328141");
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
    // Alternating from the first pass, with one pair left at the end: too
    // few passes to leave any out.
    {"alternates, the last pair run", {-8.1245E+37f, -2400, 1, 12, 2022, 3, 2023}, true},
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

            const PlanBlocks plan = blocksOf(linesOf(SavingsPlan(c.figures, format)));
            std::vector<float> capitals;
            bool leftOut = false;
            for (const std::string& line : plan.rows) {
                if (line.rfind("Ausgelassen", 0) == 0) {
                    leftOut = true;
                    continue;
                }
                const std::vector<std::string> fields = fieldsOf(line, format == PlanFormat::Csv ? ';' : ',');
                ASSERT_EQ(fields.size(), 7u) << line;
                const std::vector<float> row = figuresOf(line, format);
                EXPECT_TRUE(sameFigure(row[6], program.totalMonths)) << line;
                capitals.push_back(row[5]);
            }
            EXPECT_EQ(leftOut, !c.everyPassRuns);
            // The plan's last capital is the one the program ends on, and the
            // running line written for each of its passes in turn leaves the
            // program's line (the digits of longer lines stand beside shorter).
            ASSERT_FALSE(capitals.empty());
            EXPECT_TRUE(sameFigure(capitals.back(), program.capital)) << plan.rows.back();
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
    const PlanBlocks plan = blocksOf(linesOf(SavingsPlan(typed, PlanFormat::Csv)));
    EXPECT_EQ(plan.inputs, (std::vector<std::string>{"Sparplan", "Anfangskapital EUR;1000", "Zinssatz %;3,75",
                                                     "Monatliche Einzahlung EUR;50", "Beginn Monat;3",
                                                     "Beginn Jahr;2006", "Ende Monat;11", "Ende Jahr;2010"}));
    EXPECT_EQ(plan.heading, "Monat;Jahr;Einzahlung EUR;Zinsgutschrift EUR;Guthaben EUR;Kapital EUR;Laufzeit Monate");
    ASSERT_EQ(plan.rows.size(), 57u);
    EXPECT_EQ(plan.rows[0], "3;2006;0,00;3,13;1003,13;1003,125;56");
    EXPECT_EQ(plan.rows[1], "4;2006;50,00;3,29;1056,42;1056,416;56");
    EXPECT_EQ(plan.rows[56], "11;2010;50,00;13,27;4258,93;4258,928;56");
    EXPECT_EQ(plan.summary, (std::vector<std::string>{"Zusammenfassung", "Laufzeit Jahre;4", "Laufzeit Monate;8",
                                                      "Endkapital EUR;4258", "Eigenleistung EUR;3800", "Zinsen EUR;458",
                                                      "Summe Einzahlungen EUR;2800,00",
                                                      "Summe Zinsgutschriften EUR;458,93"}));
    const ReplayResult run = replay(testing::calculatorKeys('2', {"1000", "3.75", "50", "3", "2006", "11", "2010"}));
    const auto f = [&](const std::vector<std::string>& block, const char* label) {
        return readFigure(valueOf(block, label, PlanFormat::Csv), ',').value_or(-1);
    };
    EXPECT_EQ(testing::rowsOf(run, 18, 21),
              (std::vector<std::string>{
                  "    Das Anfangskapital von " + formatPlain(f(plan.inputs, "Anfangskapital EUR"), 7) +
                      "EUR ist mit einer monatlichen Sparrate",
                  "    von " + formatPlain(f(plan.inputs, "Monatliche Einzahlung EUR"), 7) + "EUR in " +
                      formatPlain(f(plan.summary, "Laufzeit Jahre"), 7) + "Jahren und " +
                      formatPlain(f(plan.summary, "Laufzeit Monate"), 7) + "Monaten auf " +
                      formatPlain(f(plan.summary, "Endkapital EUR"), 15) + "EUR angewachsen.",
                  "    Sie haben davon " + formatPlain(f(plan.summary, "Eigenleistung EUR"), 7) +
                      "EUR an Eigenleistung eingebracht.",
                  "    " + formatPlain(f(plan.summary, "Zinsen EUR"), 7) + "EUR sind Zins und Zinseszins.",
              }))
        << testing::screenText(run);
}

// Each row's capital in cents is the row before's with the deposit and the
// interest credited; the deposits and the interest add up to the sums, and
// beside the summary: the deposits and the initial capital are the own
// contribution, the interest less the summary's is the final capital's cents
// (the summary takes whole euros), for whole periods without passes left out.
TEST(SavingsPlan, SharesAddUpToTheSummary) {
    for (const SavingsPlanCase& c : kSavings) {
        SCOPED_TRACE(c.name);
        if (!c.everyPassRuns || c.figures.totalMonths != 0) continue;
        const PlanBlocks plan = blocksOf(linesOf(SavingsPlan(c.figures, PlanFormat::CsvPoint)));
        if (std::fabs(c.figures.initialCapital) > 1e12f) continue;  // beyond whole cents
        long long capital = std::llround(c.figures.initialCapital * 100.0), deposits = 0, interest = 0;
        for (const std::string& line : plan.rows) {
            const std::vector<std::string> f = fieldsOf(line, ',');
            ASSERT_EQ(f.size(), 7u) << line;
            EXPECT_EQ(centsOf(f[4]), capital + centsOf(f[2]) + centsOf(f[3])) << line;
            EXPECT_EQ(centsOf(f[4]), std::llround(readFigure(f[5]).value_or(0) * 100.0)) << line;
            capital = centsOf(f[4]);
            deposits += centsOf(f[2]);
            interest += centsOf(f[3]);
        }
        const auto v = [&](const char* label) { return valueOf(plan.summary, label, PlanFormat::CsvPoint); };
        EXPECT_EQ(centsOf(v("Summe Einzahlungen EUR")), deposits);
        EXPECT_EQ(centsOf(v("Summe Zinsgutschriften EUR")), interest);
        const float months = std::trunc(readFigure(fieldsOf(plan.rows.back(), ',').at(6)).value_or(0));
        if (months == readFigure(fieldsOf(plan.rows.back(), ',').at(6)).value_or(0) && months >= 0) {
            EXPECT_EQ(deposits + std::llround(c.figures.initialCapital * 100.0),
                      std::llround(readFigure(v("Eigenleistung EUR")).value_or(0) * 100.0));
            EXPECT_EQ(interest - std::llround(readFigure(v("Zinsen EUR")).value_or(0) * 100.0), capital % 100);
        }
    }
}

// A year's row sums the shares of its months and shows the last month's
// figures; loans and savings, every year.
TEST(Plans, YearlyRowsAreTheSumsOfTheirMonths) {
    const auto check = [](const std::vector<std::string>& monthLines, const std::vector<std::string>& yearLines,
                          std::size_t shares, std::size_t figures) {
        const PlanBlocks months = blocksOf(monthLines);
        const PlanBlocks years = blocksOf(yearLines);
        for (const std::string& line : months.rows) {
            if (line.find("inf") != std::string::npos || line.find("nan") != std::string::npos) return;  // no cents
            for (const std::string& field : fieldsOf(line, ',')) {
                if (field.size() > 18) return;  // beyond what the test sums in whole numbers
            }
        }
        EXPECT_EQ(months.summary, years.summary);
        std::size_t at = 0;
        for (const std::string& yearLine : years.rows) {
            if (yearLine.rfind("Ausgelassen", 0) == 0) {
                EXPECT_EQ(months.rows.at(at++), yearLine);
                continue;
            }
            const std::vector<std::string> year = fieldsOf(yearLine, ',');
            ASSERT_EQ(year.size(), 1 + shares + figures) << yearLine;
            std::vector<long long> sums(shares, 0);
            std::vector<std::string> last;
            for (; at < months.rows.size() && months.rows[at].rfind("Ausgelassen", 0) != 0; ++at) {
                const std::vector<std::string> month = fieldsOf(months.rows[at], ',');
                if (month.at(1) != year[0]) break;
                for (std::size_t i = 0; i + 1 < shares; ++i) sums[i] += centsOf(month.at(2 + i));
                last = month;
            }
            ASSERT_FALSE(last.empty()) << yearLine;
            for (std::size_t i = 0; i + 1 < shares; ++i) EXPECT_EQ(centsOf(year[1 + i]), sums[i]) << yearLine;
            // The balance or capital left, and the stored figures, as at the last month.
            for (std::size_t i = shares; i < shares + figures + 1; ++i) EXPECT_EQ(year[i], last.at(i + 1)) << yearLine;
        }
        EXPECT_EQ(at, months.rows.size());
    };
    for (const LoanPlanCase& c : kLoans) {
        SCOPED_TRACE(c.name);
        const LoanCase typed = typedLoan(c.figures);
        check(linesOf(LoanPlan(typed, PlanFormat::CsvPoint)), linesOf(LoanPlan(typed, PlanFormat::CsvPoint, PlanRows::Years)), 4, 4);
    }
    for (const SavingsPlanCase& c : kSavings) {
        SCOPED_TRACE(c.name);
        if (!(c.figures.endYear < 3000)) continue;  // endless: no end to compare
        check(linesOf(SavingsPlan(c.figures, PlanFormat::CsvPoint)),
              linesOf(SavingsPlan(c.figures, PlanFormat::CsvPoint, PlanRows::Years)), 3, 2);
    }
}

}  // namespace
}  // namespace zins
