// The loan calculator run whole from the menu through the headless device:
// the screens of the worked examples, the payment test, the ways out, and the
// summary's two key waits.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "app/replay/Replay.h"
#include "screen/io/Display.h"
#include "support/ProgramRun.h"

namespace zins {
namespace {

using testing::rowsOf;
using testing::showsMenu;
using testing::trimmed;

// Menu choice 1, then each figure typed and ended with Enter.
std::string loanKeys(std::initializer_list<const char*> figures) { return testing::calculatorKeys('1', figures); }

// The colours of the glyph pixels in cells firstColumn..lastColumn of a row.
std::set<int> glyphColours(int row, int firstColumn, int lastColumn) {
    std::set<int> found;
    for (int y = 16 * (row - 1); y < 16 * row; ++y)
        for (int x = 8 * (firstColumn - 1); x < 8 * lastColumn; ++x)
            if (pixelAt(x, y) != 0) found.insert(pixelAt(x, y));
    return found;
}

const std::vector<std::string> kFormOfTheWorkedExample = {
    "              Anfangsschuld in EUR eingeben    :  --->    10000 EUR",
    "              Zinssatz in % eingeben, z.B. 5.25:  --->    6.00 %",
    "              monatliche Rate in EUR eingeben  :  --->    500 EUR",
    "              Rückzahlungsbeginn, Monat z.B. 2 :  --->     1",
    "              Rückzahlungsbeginn, Jahr z.B.2006:  --->    2006",
    "",
    "     Sie müssen anfangs monatlich mehr als  50 EUR zurückzahlen, sonst wird",
    "     nichts getilgt, weil die Anfangszinsen bereits diesen Betrag ausmachen.",
};

TEST(LoanCalculator, WorkedExampleScreen) {
    const ReplayResult run = replay(loanKeys({"10000", "6", "500", "1", "2006"}));
    EXPECT_EQ(run.end.reason, EndReason::ScriptDone);
    std::vector<std::string> expected = kFormOfTheWorkedExample;
    for (const char* row : {
             "",
             "     Schuld EUR             Monate     Tilgungsbetrag u. Zinsen in EUR",
             "         0                   22            10505         504",
             "",
             "     Um 10000 EUR Schulden zu tilgen, müssen Sie in 1 Jahren und  10 Monaten",
             "     10505 EUR zurückzahlen.",
             "     Zahlungsende ist am 1. 11 . 2007 .",
             "",
         })
        expected.push_back(row);
    EXPECT_EQ(rowsOf(run, 6, 21), expected);
    for (int r : {1, 2, 3, 4, 5, 22, 23, 24, 25, 26, 27, 28, 29, 30})
        EXPECT_EQ(trimmed(run.rows[static_cast<std::size_t>(r - 1)]), "") << r;
    // All console text is dark grey.
    EXPECT_EQ(glyphColours(6, 1, 80), std::set<int>{8});
    EXPECT_EQ(glyphColours(18, 1, 80), std::set<int>{8});
}

// Final row and summary of whole calculations (rows 16 to 21).
TEST(LoanCalculator, SummariesOfTheExamples) {
    struct Case {
        std::string keys;
        std::vector<std::string> rows16to21;
    };
    const Case cases[] = {
        {loanKeys({"10000", "5", "200", "2", "2006"}),
         {"         0                   56            11185         1184", "",
          "     Um 10000 EUR Schulden zu tilgen, müssen Sie in 4 Jahren und  8 Monaten",
          "     11185 EUR zurückzahlen.", "     Zahlungsende ist am 1. 10 . 2010 .", ""}},
        {loanKeys({"1000", "5", "2000", "12", "2006"}),
         {"         0                   1             996          -4", "",
          "     Um 1000 EUR Schulden zu tilgen, müssen Sie in 0 Jahren und  1 Monaten",
          "     996 EUR zurückzahlen.", "     Zahlungsende ist am 1. 1 . 2007 .", ""}},
        // A start month of 13 never rolls over: month 14 of the start year.
        {loanKeys({"1000", "5", "2000", "13", "2006"}),
         {"         0                   1             996          -4", "",
          "     Um 1000 EUR Schulden zu tilgen, müssen Sie in 0 Jahren und  1 Monaten",
          "     996 EUR zurückzahlen.", "     Zahlungsende ist am 1. 14 . 2006 .", ""}},
        // A rate too small to change a balance: exactly 12 and 500 months.
        {loanKeys({"12", "1E-30", "1", "1", "2006"}),
         {"         0                   12            12            0", "",
          "     Um 12 EUR Schulden zu tilgen, müssen Sie in 1 Jahren und  0 Monaten",
          "     12 EUR zurückzahlen.", "     Zahlungsende ist am 1. 1 . 2007 .", ""}},
        {loanKeys({"500", "1E-30", "1", "1", "2006"}),
         {"         0                   500           500           0", "",
          "     Um 500 EUR Schulden zu tilgen, müssen Sie in 41 Jahren und  8 Monaten",
          "     500 EUR zurückzahlen.", "     Zahlungsende ist am 1. 9 . 2047 .", ""}},
        // The amount repaid is the whole number plus the stored float 0.1 x 3,
        // too long for the interest to follow it on row 16.
        {loanKeys({"0.25", "1E-30", "0.1", "1", "2006"}),
         {"         0                   3             .300000011920929", " 0",
          "     Um .25 EUR Schulden zu tilgen, müssen Sie in 0 Jahren und  3 Monaten",
          "     .300000011920929 EUR zurückzahlen.", "     Zahlungsende ist am 1. 4 . 2006 .", ""}},
    };
    for (const Case& c : cases) {
        const ReplayResult run = replay(c.keys);
        EXPECT_EQ(rowsOf(run, 16, 21), c.rows16to21) << c.keys;
    }
}

// A balance of 1,000,000 or more prints in nine characters: the month count
// and the amount paid move one zone right and the interest goes to row 17,
// where the last one written stays. The wider amount paid of month 2 leaves
// its last digit behind the final row's interest in column 64.
TEST(LoanCalculator, BalanceOfAMillionOrMore) {
    const ReplayResult run = replay(loanKeys({"2000000", "6", "500000", "1", "2006"}));
    const std::vector<std::string> expected = {
        "              monatliche Rate in EUR eingeben  :  --->  %500000 EUR",
        "              Rückzahlungsbeginn, Monat z.B. 2 :  --->     1",
        "              Rückzahlungsbeginn, Jahr z.B.2006:  --->    2006",
        "",
        "     Sie müssen anfangs monatlich mehr als  10000 EUR zurückzahlen, sonst wird",
        "     nichts getilgt, weil die Anfangszinsen bereits diesen Betrag ausmachen.",
        "",
        "     Schuld EUR             Monate     Tilgungsbetrag u. Zinsen in EUR",
        "         0                   5             2012752       12751 0",
        " 12537",
        "     Um 2000000 EUR Schulden zu tilgen, müssen Sie in 0 Jahren und  5 Monaten",
        "     2012752 EUR zurückzahlen.",
        "     Zahlungsende ist am 1. 6 . 2006 .",
    };
    EXPECT_EQ(rowsOf(run, 8, 20), expected);
}

TEST(LoanCalculator, SchedulesWithoutASummaryReturnToTheMenu) {
    for (const std::string& keys : {
             loanKeys({"9900", "5", "41.5", "1", "2006"}),  // repaid after 1104 months
             loanKeys({"501", "1E-30", "1", "1", "2006"}),  // 501 months
             loanKeys({"9999", "6", "49.5", "1", "2006"}),  // the balance never falls
             loanKeys({"10000", "-6", "-10", "1", "2006"}),  // it sinks towards 1990 EUR
         }) {
        const ReplayResult run = replay(keys);
        EXPECT_EQ(run.end.reason, EndReason::ScriptDone) << keys;
        EXPECT_TRUE(showsMenu(run)) << keys;
    }
}

// The payment must exceed the first month's interest cut to whole euros.
// After an accepted payment the month is asked for; after a refused one the
// field is cleared and asked again, under the warning.
TEST(LoanCalculator, PaymentTest) {
    struct Case {
        const char *debt, *rate, *payment;
        const char* minimum;  // as the hint shows it
        bool accepted;
        const char* paymentRow;
    };
    const Case cases[] = {
        {"10000", "6", "50", " 50 ", false, "              monatliche Rate in EUR eingeben  :  --->  ?"},
        {"10000", "6", "50.01", " 50 ", true, "              monatliche Rate in EUR eingeben  :  --->     50 EUR"},
        {"9900", "5", "41", " 41 ", false, "              monatliche Rate in EUR eingeben  :  --->  ?"},
        {"9900", "5", "41.5", " 41 ", true, "              monatliche Rate in EUR eingeben  :  --->     42 EUR"},
        // 100 x 5 / 1200 is below 1: any positive payment, no negative one.
        {"100", "5", "0.5", " 0 ", true, "              monatliche Rate in EUR eingeben  :  --->      1 EUR"},
        {"100", "5", "-5", " 0 ", false, "              monatliche Rate in EUR eingeben  :  --->  ?"},
        // A negative rate gives a negative minimum.
        {"10000", "-6", "-49", "-50 ", true, "              monatliche Rate in EUR eingeben  :  --->    -49 EUR"},
    };
    const std::string warning = "     nichmonatliche Rate zu klein, Schuld wächst => neue Rate eingeben !hen.";
    const std::string explanation = "     nichts getilgt, weil die Anfangszinsen bereits diesen Betrag ausmachen.";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.debt) + " " + c.rate + " " + c.payment);
        const ReplayResult run = replay(loanKeys({c.debt, c.rate, c.payment}));
        EXPECT_EQ(trimmed(run.rows[11]),
                  std::string("     Sie müssen anfangs monatlich mehr als ") + c.minimum + "EUR zurückzahlen, sonst wird");
        EXPECT_EQ(trimmed(run.rows[7]), c.paymentRow);
        EXPECT_EQ(trimmed(run.rows[8]), std::string("              Rückzahlungsbeginn, Monat z.B. 2 :  --->") +
                                            (c.accepted ? "   ?" : ""));
        EXPECT_EQ(trimmed(run.rows[12]), c.accepted ? explanation : warning);
    }
}

// The warning stays in light red, through the schedule and the summary;
// everything written after it is dark grey again.
TEST(LoanCalculator, RefusedThenAcceptedPayment) {
    const ReplayResult run = replay(loanKeys({"10000", "6", "50", "500", "1", "2006"}));
    std::vector<std::string> expected = kFormOfTheWorkedExample;
    expected.back() = "     nichmonatliche Rate zu klein, Schuld wächst => neue Rate eingeben !hen.";
    EXPECT_EQ(rowsOf(run, 6, 13), expected);
    EXPECT_EQ(trimmed(run.rows[15]), "         0                   22            10505         504");
    EXPECT_EQ(trimmed(run.rows[18]), "     10505 EUR zurückzahlen.");
    EXPECT_EQ(glyphColours(13, 10, 72), std::set<int>{12});
    EXPECT_EQ(glyphColours(13, 6, 9), std::set<int>{8});
    EXPECT_EQ(glyphColours(13, 73, 76), std::set<int>{8});
    for (int r : {8, 9, 10, 16, 18, 19, 20}) EXPECT_EQ(glyphColours(r, 1, 80), std::set<int>{8}) << r;
}

// A figure typed as 0 (or not typed at all) leaves to the menu at once.
TEST(LoanCalculator, CancelAtEachField) {
    for (const std::string& keys : {
             loanKeys({"0"}),
             loanKeys({""}),
             loanKeys({"10000", "0"}),
             loanKeys({"10000", "6", "0"}),
             loanKeys({"10000", "6", "50", "0"}),  // after a refused payment
             loanKeys({"10000", "6", "500", "0"}),
             loanKeys({"10000", "6", "500", "1", "0"}),
             loanKeys({"10000", "abc"}),
         }) {
        const ReplayResult run = replay(keys);
        EXPECT_EQ(run.end.reason, EndReason::ScriptDone) << keys;
        EXPECT_TRUE(showsMenu(run)) << keys;
    }
}

// The summary's footer: the disclaimer left of the stroke at x 555 and the
// key sign right of it; the first key paints the maker line over the
// disclaimer, the second returns to the menu.
class LoanSummaryKeys : public ::testing::Test {
protected:
    static std::vector<std::uint8_t> pixels(int x0, int x1, int y0, int y1) {
        std::vector<std::uint8_t> found;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) found.push_back(pixelAt(x, y));
        return found;
    }
    static bool inked(int x0, int x1, int y0, int y1) {
        for (const std::uint8_t p : pixels(x0, x1, y0, y1))
            if (p == 8) return true;
        return false;
    }
    const std::string example = loanKeys({"10000", "6", "500", "1", "2006"});
};

TEST_F(LoanSummaryKeys, FirstKeySwapsTheDisclaimerForTheMakerLine) {
    replay(example);
    const auto disclaimer = pixels(1, 550, 464, 478);
    const auto keySign = pixels(551, 638, 464, 478);
    EXPECT_TRUE(inked(4, 150, 466, 478));     // "ohne Gewähr und Haftung"
    EXPECT_FALSE(inked(222, 400, 466, 478));  // no maker line yet
    EXPECT_TRUE(inked(20, 600, 440, 452));    // the fee note
    for (int y = 464; y <= 478; ++y) EXPECT_EQ(pixelAt(555, y), 8) << y;

    const ReplayResult afterOneKey = replay(example + "{wait}x");
    EXPECT_EQ(afterOneKey.end.reason, EndReason::ScriptDone);
    EXPECT_NE(pixels(1, 550, 464, 478), disclaimer);
    EXPECT_FALSE(inked(4, 150, 466, 478));
    EXPECT_TRUE(inked(222, 400, 466, 478));
    EXPECT_EQ(pixels(551, 638, 464, 478), keySign);
    EXPECT_TRUE(inked(20, 600, 440, 452));
    EXPECT_EQ(trimmed(afterOneKey.rows[18]), "     10505 EUR zurückzahlen.");

    const ReplayResult afterTwoKeys = replay(example + "{wait}x{wait}{Enter}");
    EXPECT_TRUE(showsMenu(afterTwoKeys));
}

// Keys typed while the schedule runs end the first wait and are all used up
// by it: the second wait still needs a new key.
TEST_F(LoanSummaryKeys, KeysTypedAheadEndOnlyTheFirstWait) {
    const ReplayResult run = replay(example + "abc");
    EXPECT_EQ(run.end.reason, EndReason::ScriptDone);
    EXPECT_EQ(run.keysTaken, 20u + 3u);  // the calculation's 20 keys and all three typed ahead
    EXPECT_TRUE(inked(222, 400, 466, 478));
    EXPECT_FALSE(inked(4, 150, 466, 478));
    EXPECT_EQ(trimmed(run.rows[17]), "     Um 10000 EUR Schulden zu tilgen, müssen Sie in 1 Jahren und  10 Monaten");
}

}  // namespace
}  // namespace zins
