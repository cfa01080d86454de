// The calculators at the edges of the 32-bit figures, run whole from start-up
// through replay(): every figure at the largest float (3.4E+38) and beyond it
// (stored as infinity), at the smallest (1E-45), negative zero, combinations
// that give NaN and end years of 10^30.
//
// Each case must leave a readable screen where its keys end (every console
// cell blank or a character the program writes: printable ASCII and the
// umlauts, box and prompt characters of its texts; the summary's sentences
// in place), and return to the menu after the keys that leave it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/replay/Replay.h"
#include "screen/console/Console.h"
#include "screen/device/CodePage437.h"
#include "support/ProgramRun.h"

namespace zins {
namespace {

// The characters the program writes into console cells besides printable
// ASCII (the typed figures are ASCII too).
bool isShownOnPurpose(std::uint8_t code) {
    static const std::string kOwnCharacters = cp437("äöüÄÖÜß─┘¿");
    return (code >= 32 && code <= 126) || kOwnCharacters.find(static_cast<char>(code)) != std::string::npos;
}

::testing::AssertionResult screenIsReadable() {
    for (int row = 1; row <= kConsoleRows; ++row) {
        for (int column = 1; column <= kConsoleColumns; ++column) {
            const auto code = cellCharacter(row, column);
            if (code && !isShownOnPurpose(*code))
                return ::testing::AssertionFailure()
                       << "code " << int(*code) << " at row " << row << ", column " << column << ": "
                       << utf8OfCp437(consoleRowText(row));
        }
    }
    return ::testing::AssertionSuccess();
}

bool screenHolds(const ReplayResult& result, std::string_view text) {
    for (const std::string& row : result.rows)
        if (row.find(text) != std::string::npos) return true;
    return false;
}

using testing::screenText;

std::string keysOf(char menuKey, const std::vector<std::string>& figures) {
    return testing::calculatorKeys(menuKey, figures);
}

// The two keys of a summary, each typed once the program waits for it.
constexpr std::string_view kLeaveSummary = "{wait}x{wait}x{wait}";

void expectMenu(const ReplayResult& result, const std::string& name) {
    EXPECT_EQ(result.end.reason, EndReason::ScriptDone) << name << ": " << result.end.message;
    EXPECT_TRUE(testing::showsMenu(result)) << name << "\n" << screenText(result);
}

struct Extreme {
    const char* name;
    std::vector<std::string> figures;
};

// Savings: capital, rate, deposit, start month and year, end month and year.
const std::vector<Extreme> kSavingsExtremes = {
    {"every figure at the largest float",
     {"3.4E+38", "3.4E+38", "3.4E+38", "3.4E+38", "3.4E+38", "3.4E+38", "3.4E+38"}},
    {"every figure at minus the largest float",
     {"-3.4E+38", "-3.4E+38", "-3.4E+38", "-3.4E+38", "-3.4E+38", "-3.4E+38", "-3.4E+38"}},
    {"every figure beyond the largest float: infinity",
     {"1E39", "1E39", "1E39", "1E39", "1E39", "1E39", "1E39"}},
    {"every figure at minus infinity", {"-1E39", "-1E39", "-1E39", "-1E39", "-1E39", "-1E39", "-1E39"}},
    {"a number too large to be read: 2^127", {"1E5000", "5", "100", "1", "2000", "1", "2010"}},
    {"every figure at the smallest float", {"1E-45", "1E-45", "1E-45", "1E-45", "1E-45", "1E-45", "1E-45"}},
    {"a capital at the largest float grows to infinity", {"3.4E+38", "5", "100", "1", "2000", "1", "2010"}},
    {"infinite capital, the rate takes it all: NaN", {"1E39", "-1200", "0", "1", "2000", "1", "2010"}},
    {"infinite rate, minus infinite deposit: NaN", {"1", "1E39", "-1E39", "1", "2000", "1", "2010"}},
    {"infinite years: a NaN period", {"1000", "5", "100", "1", "1E39", "1", "1E39"}},
    {"an end year of 10^30 grows to infinity", {"1000", "5", "100", "1", "2000", "1", "1E30"}},
    {"an end year of 10^30, a rate too small to count, no deposit", {"1000", "1E-30", "0", "1", "2000", "1", "1E30"}},
    {"an end year of 10^30 with a negative rate", {"1000", "-5", "100", "1", "2000", "1", "1E30"}},
    {"from the year -10^30 to 10^30", {"1000", "5", "-100", "1", "-1E30", "1", "1E30"}},
    {"a start year of 10^30: no month", {"1000", "5", "100", "1", "1E30", "1", "2000"}},
    {"negative zero deposit", {"1000", "5", "-0", "1", "2000", "1", "2010"}},
};

TEST(ExtremeFigures, SavingsShowAReadableSummaryAndReturnToTheMenu) {
    for (const Extreme& extreme : kSavingsExtremes) {
        const std::string keys = keysOf('2', extreme.figures);
        const ReplayResult summary = replay(keys);
        EXPECT_EQ(summary.end.reason, EndReason::ScriptDone) << extreme.name << ": " << summary.end.message;
        EXPECT_TRUE(screenIsReadable()) << extreme.name;
        EXPECT_TRUE(screenHolds(summary, "Zins und Zinseszins.")) << extreme.name << "\n" << screenText(summary);
        EXPECT_TRUE(screenHolds(summary, "Eigenleistung eingebracht.")) << extreme.name << "\n" << screenText(summary);

        expectMenu(replay(keys + std::string(kLeaveSummary)), extreme.name);
        EXPECT_TRUE(screenIsReadable()) << extreme.name;
    }
}

// How a loan calculation goes on after its five figures.
enum class LoanPath {
    Summary,         // repaid within 500 months: the summary waits for two keys
    BackToMenu,      // longer, or never repaid: straight back to the menu
    PaymentRefused,  // the payment does not exceed the first interest: asked again
};

struct LoanExtreme {
    const char* name;
    std::vector<std::string> figures;  // debt, rate, payment, start month, start year
    LoanPath path;
};

const std::vector<LoanExtreme> kLoanExtremes = {
    // The first interest of these is infinite: no payment exceeds it.
    {"every figure at the largest float",
     {"3.4E+38", "3.4E+38", "3.4E+38", "3.4E+38", "3.4E+38"}, LoanPath::PaymentRefused},
    {"every figure at minus the largest float",
     {"-3.4E+38", "-3.4E+38", "-3.4E+38", "-3.4E+38", "-3.4E+38"}, LoanPath::PaymentRefused},
    {"every figure beyond the largest float: infinity", {"1E39", "1E39", "1E39", "1E39", "1E39"},
     LoanPath::PaymentRefused},
    {"every figure at minus infinity", {"-1E39", "-1E39", "-1E39", "-1E39", "-1E39"}, LoanPath::PaymentRefused},
    {"an infinite debt and an infinite payment", {"1E39", "5", "1E39", "1", "2000"}, LoanPath::PaymentRefused},
    {"a rate too large to be read: 2^127", {"1000", "1E5000", "100", "1", "2000"}, LoanPath::PaymentRefused},

    {"every figure at the smallest float", {"1E-45", "1E-45", "1E-45", "1E-45", "1E-45"}, LoanPath::Summary},
    {"a debt at the largest float repaid in 294 months", {"3.4E+38", "5", "2E36", "1", "2000"}, LoanPath::Summary},
    {"a debt at minus the largest float", {"-3.4E+38", "5", "100", "1", "2000"}, LoanPath::Summary},
    {"an infinite payment: NaN repaid", {"1000", "5", "1E39", "1", "2000"}, LoanPath::Summary},
    {"a rate of minus infinity", {"1000", "-1E39", "100", "1", "2000"}, LoanPath::Summary},
    {"a start month at the largest float never rolls over", {"1000", "5", "100", "3.4E+38", "1E30"},
     LoanPath::Summary},
    {"a start year of 10^30", {"1000", "5", "100", "12", "1E30"}, LoanPath::Summary},
    {"a start year of -10^30", {"1000", "5", "100", "12", "-1E30"}, LoanPath::Summary},
    {"a start year rolling over into infinity", {"1000", "5", "100", "12", "1E39"}, LoanPath::Summary},
    {"a rate too small to count", {"1E30", "1E-30", "1E29", "1", "2000"}, LoanPath::Summary},

    {"an infinite debt, the rate takes it all: NaN", {"1E39", "-1200", "100", "1", "2000"}, LoanPath::BackToMenu},
    {"a negative payment at a negative rate is never repaid", {"1000", "-5", "-1", "1", "2000"},
     LoanPath::BackToMenu},
    {"a payment just above the interest: more than 500 months", {"3.4E+38", "5", "1.42E36", "1", "2000"},
     LoanPath::BackToMenu},
};

TEST(ExtremeFigures, LoansShowAReadableScreenAndReturnToTheMenu) {
    for (const LoanExtreme& extreme : kLoanExtremes) {
        const std::string keys = keysOf('1', extreme.figures);
        const ReplayResult shown = replay(keys + "{wait}");
        EXPECT_EQ(shown.end.reason, EndReason::ScriptDone) << extreme.name << ": " << shown.end.message;
        EXPECT_TRUE(screenIsReadable()) << extreme.name;
        std::string leave;
        switch (extreme.path) {
        case LoanPath::Summary:
            EXPECT_TRUE(screenHolds(shown, "Zahlungsende ist am 1.")) << extreme.name << "\n" << screenText(shown);
            leave = kLeaveSummary;
            break;
        case LoanPath::PaymentRefused:
            EXPECT_TRUE(screenHolds(shown, "monatliche Rate zu klein")) << extreme.name << "\n" << screenText(shown);
            leave = "{wait}0{Enter}{wait}";  // a 0 for the payment leaves the calculation
            break;
        case LoanPath::BackToMenu:
            expectMenu(shown, extreme.name);
            continue;
        }
        expectMenu(replay(keys + leave), extreme.name);
        EXPECT_TRUE(screenIsReadable()) << extreme.name;
    }
}

// A figure stored as 0 leads back to the menu at once: negative zero, and a
// value too small for a float.
TEST(ExtremeFigures, ZeroFiguresLeadBackToTheMenu) {
    const std::vector<Extreme> cases = {
        {"savings, negative zero capital", {"-0"}},
        {"savings, a capital below the smallest float", {"1E-46"}},
        {"savings, negative zero end year", {"1000", "5", "100", "1", "2000", "1", "-0"}},
        {"savings, an exponent of -4933", {"1E-4933"}},
    };
    const std::vector<Extreme> loanCases = {
        {"loan, negative zero debt", {"-0"}},
        {"loan, a rate below the smallest float", {"1000", "1E-46"}},
        {"loan, negative zero start year", {"1000", "5", "100", "1", "-0"}},
    };
    for (const auto& [menuKey, table] : {std::pair{'2', cases}, std::pair{'1', loanCases}}) {
        for (const Extreme& extreme : table) {
            const ReplayResult result = replay(keysOf(menuKey, extreme.figures) + "{wait}");
            expectMenu(result, extreme.name);
            EXPECT_TRUE(screenIsReadable()) << extreme.name;
        }
    }
}

}  // namespace
}  // namespace zins
