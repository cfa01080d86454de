// The repayment schedule on a prepared LoanCase: the running row of chosen
// months, the final row and the month roll-over of the worked examples, and
// how schedules end whose balance never reaches zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "loan/LoanCase.h"
#include "loan/RepaymentSchedule.h"
#include "numbers/FigureBits.h"
#include "numbers/NumberFormat.h"
#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "screen/device/CodePage437.h"
#include "screen/io/Display.h"
#include "support/EveryMonthSchedules.h"
#include "support/FrameRecorder.h"
#include "support/ScreenFixture.h"

namespace zins {
namespace {

using testing::tabulateEveryMonth;
using testing::tabulateMonth;

constexpr float kInf = std::numeric_limits<float>::infinity();

const std::string kHeading = "     Schuld EUR             Monate     Tilgungsbetrag u. Zinsen in EUR";

LoanCase loanOf(float debt, float ratePercent, float payment, float month = 1, float year = 2006) {
    LoanCase loanCase;
    loanCase.debt = debt;
    loanCase.ratePercent = ratePercent;
    loanCase.payment = payment;
    loanCase.month = month;
    loanCase.year = year;
    return loanCase;
}

class RepaymentSchedule : public testing::ScreenFixture {
protected:
    static std::string shown(int r) { return utf8OfCp437(row(r)); }
};

// 10000 EUR at 6 % with 500 EUR a month from 1/2006: the running row after
// chosen months; balance and interest in whole euros, cut toward zero.
TEST_F(RepaymentSchedule, RunningRowOfChosenMonths) {
    struct Month {
        int number;
        const char* row16;
        float month, year;  // as they stand after the month's roll-over
    };
    const Month months[] = {
        {1, "      9547                   1             500           47", 2, 2006},
        // 1.005^12 x 10000 - 500 x 1.005 x (1.005^12 - 1) / 0.005 = 4418.16
        {12, "      4418                   12            6000          418", 1, 2007},
        {21, "      6                      21            10500         506", 10, 2007},
        {22, "     -495                    22            11000         504", 11, 2007},
    };
    LoanCase loanCase = loanOf(10000, 6, 500);
    loanCase.balance = loanCase.debt;
    int tabulated = 0;
    for (const Month& m : months) {
        while (tabulated < m.number) tabulateMonth(loanCase), ++tabulated;
        EXPECT_EQ(shown(15), kHeading) << m.number;
        EXPECT_EQ(shown(16), m.row16) << m.number;
        EXPECT_EQ(shown(17), "") << m.number;
        EXPECT_EQ(loanCase.month, m.month) << m.number;
        EXPECT_EQ(loanCase.year, m.year) << m.number;
    }
}

// Whole schedules: how they end, after how many months, what row 16 shows
// last, and the month after the last payment.
TEST_F(RepaymentSchedule, WholeSchedules) {
    struct Case {
        const char* name;
        LoanCase loan;
        ScheduleOutcome outcome;
        float months;
        const char* row16;
        float month, year;
    };
    const Case cases[] = {
        {"6 %, 500 EUR", loanOf(10000, 6, 500), ScheduleOutcome::SummaryFollows, 22,
         "         0                   22            10505         504", 11, 2007},
        {"5 %, 200 EUR from 2/2006", loanOf(10000, 5, 200, 2), ScheduleOutcome::SummaryFollows, 56,
         "         0                   56            11185         1184", 10, 2010},
        // A payment above the debt: one month, the overshot interest negative.
        {"payment above the debt from 12/2006", loanOf(1000, 5, 2000, 12), ScheduleOutcome::SummaryFollows, 1,
         "         0                   1             996          -4", 1, 2007},
        // Months that never equal 13 never roll over.
        {"start month 13", loanOf(1000, 5, 2000, 13), ScheduleOutcome::SummaryFollows, 1,
         "         0                   1             996          -4", 14, 2006},
        {"start month 0.5", loanOf(10000, 6, 500, 0.5f), ScheduleOutcome::SummaryFollows, 22,
         "         0                   22            10505         504", 22.5f, 2006},
        // A rate too small to change a balance: 1 EUR off each month, landing
        // on exactly 0, which ends the loop like a negative balance.
        {"exactly 500 months", loanOf(500, 1e-30f, 1), ScheduleOutcome::SummaryFollows, 500,
         "         0                   500           500           0", 9, 2047},
        // More than 500 months: the last month's row stays, no final row.
        {"501 months", loanOf(501, 1e-30f, 1), ScheduleOutcome::LongerThan500Months, 501,
         "      0                      501           501           0", 10, 2047},
        {"5 %, 41.50 EUR", loanOf(9900, 5, 41.5f), ScheduleOutcome::LongerThan500Months, 1104,
         "      0                      1104          45816         35915", 1, 2098},
        // A month factor below -1: the balance swings ever wider about its
        // level (each balance outside the two before it) until one reaches
        // the payment, and the month after it is repaid.
        {"swinging wider until repaid", loanOf(61, -3000, 100), ScheduleOutcome::SummaryFollows, 11,
         "         0                   11            1074          1012", 12, 2006},
        // The amount paid overflows to infinity in single precision.
        {"huge debt", loanOf(3e38f, 5, 2e36f), ScheduleOutcome::SummaryFollows, 235,
         "         0                   235           Inf           1.68457611627704E+38", 8, 2025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setGraphicsScreen();
        LoanCase loanCase = c.loan;
        EXPECT_EQ(tabulateRepayment(loanCase), c.outcome);
        EXPECT_EQ(loanCase.monthCount, c.months);
        EXPECT_EQ(shown(16), c.row16);
        EXPECT_EQ(loanCase.month, c.month);
        EXPECT_EQ(loanCase.year, c.year);
    }
}

// Balances that can no longer reach zero end the schedule after the month
// that makes it certain; its row is shown.
TEST_F(RepaymentSchedule, BalancesThatNeverReachZero) {
    struct Case {
        const char* name;
        LoanCase loan;
        float months;
        const char* row16;
    };
    const Case cases[] = {
        // Above the truncated first interest (49), below the real one (49.995).
        {"payment below the interest", loanOf(9999, 6, 49.5f), 1,
         "      9999                   1             49.5          49"},
        // The payment is cut off by rounding: 1e9 - 84 + 83.3 stays 1e9.
        {"payment lost in rounding", loanOf(1e9f, 1e-4f, 84), 1,
         "      1000000000                           1             84"},
        // A negative rate and payment: the balance sinks towards 1990, not 0.
        {"negative rate and payment", loanOf(10000, -6, -10), 1,
         "      9959                   1            -10           -50"},
        {"tiny negative rate", loanOf(1e9f, -1e-4f, -1), 1,
         "      999999936                            1            -1"},
        {"negative debt, rate above 1200 %", loanOf(-100, 2400, -150), 2,
         "      900                    2            -300           700"},
        // A month factor below 0: the balance swings and settles, or repeats.
        {"swinging balance", loanOf(100, -1800, 1000), 2,
         "      275                    2             2000          2175"},
        {"balance repeating every two months", loanOf(100, -2400, 1000), 2,
         "      100                    2             2000          2000"},
        // A factor of -1: 100, 50, then back exactly onto the higher of the
        // two, 100 (above, back onto the lower): certain at once, in month 2.
        {"balance swinging back onto the higher value", loanOf(100, -2400, 150), 2,
         "      100                    2             300           300"},
        {"infinite debt", loanOf(kInf, -5, 100), 1,
         "      Inf                    1             100          -Inf"},
        {"infinite debt and payment: NaN", loanOf(kInf, -5, kInf), 1,
         "      NaN                    1             Inf           NaN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setGraphicsScreen();
        LoanCase loanCase = c.loan;
        EXPECT_EQ(tabulateRepayment(loanCase), ScheduleOutcome::NeverRepaid);
        EXPECT_EQ(loanCase.monthCount, c.months);
        EXPECT_EQ(shown(16), c.row16);
    }
}

// The month count is a float: one month after 2^24 it would stand still, so
// the schedule ends at 16,777,216 months with the balance still falling.
TEST_F(RepaymentSchedule, EndsWhenTheMonthCountCannotCountFurther) {
    LoanCase loanCase = loanOf(1000000, 1e-30f, 1);
    loanCase.monthCount = 16777214;
    EXPECT_EQ(tabulateRepayment(loanCase), ScheduleOutcome::LongerThan500Months);
    EXPECT_EQ(loanCase.monthCount, 16777216);
    EXPECT_EQ(loanCase.balance, 999998);
}

// A subnormal payment's amount paid is worked out in integers: against the
// Wide product rounded to float, for the smallest and the largest subnormal
// payment and a few between, of either sign, at month counts where the
// product crosses 2^-126 (exact below, rounded above) and up to 2^24. And on
// both sides of the edge: the payments just above the subnormals, in the
// lowest normal binade (2^-126 to 2^-125, exponent field 1) and the first of
// the next, are normal and take the product, not the integers.
TEST(MonthStep, SubnormalPaymentsPayWhatTheWideProductGives) {
    const float smallest = std::numeric_limits<float>::denorm_min();
    const float payments[] = {smallest, -smallest, 3 * smallest, 0x7FFFFF * smallest, -0x7FFFFF * smallest,
                              0x400001 * smallest, 12345 * smallest,
                              figureOfBits(0x00800000),   // 2^-126, the smallest normal
                              figureOfBits(0x80800000),   // -2^-126
                              figureOfBits(0x00800001),   // just above it
                              figureOfBits(0x00A355E6),   // 1.5E-38, between
                              figureOfBits(0x00FFFFFF),   // just below 2^-125
                              figureOfBits(0x01000000)};  // 2^-125, exponent field 2
    std::mt19937 random(3116);
    std::vector<float> counts = {0, 1, 2, 0x7FFFFF, 0x800000, 0x800001, 16777214, 16777215, 2.5f, -3};
    for (int i = 0; i < 2000; ++i) counts.push_back(static_cast<float>(random() % 16777216));
    for (const float payment : payments) {
        for (const float count : counts) {
            LoanCase loanCase;
            loanCase.debt = loanCase.balance = 1000;
            loanCase.ratePercent = 5;
            loanCase.payment = payment;
            loanCase.monthCount = count;
            advanceMonth(loanCase);
            const float expected = static_cast<float>(wide(payment) * wide(loanCase.monthCount));
            ASSERT_EQ(bitsOfFigure(loanCase.paidSoFar), bitsOfFigure(expected))
                << payment << " x " << loanCase.monthCount;
        }
    }
}

// The schedule leaves unchanged pieces of the running row unwritten and
// formats a figure only when it changed. Compared here with writing the whole
// row every month: the loan's figures, all 30 rows, every pixel and the
// cursor, on rows whose texts shrink (a wider earlier text leaves characters
// behind), change form, or push the interest onto row 17.
using testing::ScheduleScreen;

ScheduleScreen screenOf(const LoanCase& c) {
    return testing::screenOf({c.balance, c.interestSoFar, c.monthCount, c.paidSoFar, c.month, c.year});
}

std::vector<LoanCase> exactnessCases() {
    std::vector<LoanCase> cases = {
        loanOf(10000, 6, 500),
        loanOf(1e6f, 12, 30000),     // seven digits down to a negative balance
        loanOf(9900, 5, 41.5f),      // fractional amounts paid
        loanOf(3e38f, 5, 2e36f),     // exponent forms, the amount paid infinite
        loanOf(3.4e38f, 30, 1e37f),  // the interest pushed onto row 17
        loanOf(-100, 2400, -150),
        loanOf(kInf, -5, kInf),
    };
    // Near the month count's end, where it prints in exponent form: 1.677722E+7,
    // 1.6777E+7 and so on; a balance that never falls, and one that does.
    LoanCase late = loanOf(3.4e38f, -0.001f, 1);
    late.monthCount = 16777216 - 3000;
    cases.push_back(late);
    late = loanOf(1e6f, -0.01f, 1000);
    late.monthCount = 9999000;
    cases.push_back(late);
    // Random debts, rates and payments of every size.
    std::mt19937 random(1511);
    std::uniform_real_distribution<float> exponent(-2, 38), unit(-1, 1);
    for (int i = 0; i < 300; ++i) {
        const float debt = std::pow(10.0f, exponent(random)) * (i % 5 == 0 ? -1.0f : 1.0f);
        const float rate = i % 3 == 0 ? std::pow(10.0f, exponent(random) / 10) * unit(random) : 20 * unit(random);
        const float payment = debt * std::pow(10.0f, -3 * std::abs(unit(random))) * (i % 7 == 0 ? -1.0f : 1.0f);
        cases.push_back(loanOf(debt, rate, payment, 1 + static_cast<float>(i % 12)));
    }
    // Whole euros, whose rows are kept until a frame: balances that lose
    // digits and turn negative, amounts paid that gain them.
    for (int i = 0; i < 100; ++i) {
        const auto debt = static_cast<float>(std::pow(10.0f, static_cast<float>(random() % 9)) + static_cast<float>(random() % 100));
        const auto payment = std::max(1.0f, std::round(debt / static_cast<float>(1 + random() % 3000)));
        const float rate = i % 2 == 0 ? 1e-30f : -static_cast<float>(random() % 5);
        cases.push_back(loanOf(debt, rate, payment));
    }
    return cases;
}

// A schedule is written only when a frame is due; the rows left unwritten
// are the fault this looks for.
TEST_F(RepaymentSchedule, LeavingOutUnchangedPiecesChangesNeitherFiguresNorScreen) {
    const std::vector<LoanCase> cases = exactnessCases();
    int compared = 0;
    for (const LoanCase& start : cases) {
        SCOPED_TRACE(std::to_string(start.debt) + " at " + std::to_string(start.ratePercent) + " % paying " +
                     std::to_string(start.payment));
        setGraphicsScreen();
        LoanCase quick = start;
        const ScheduleOutcome outcome = tabulateRepayment(quick);
        if (quick.monthCount - start.monthCount > 20000) continue;
        const ScheduleScreen left = screenOf(quick);

        setGraphicsScreen();
        LoanCase every = start;
        tabulateEveryMonth(every, quick.monthCount, outcome);
        const ScheduleScreen whole = screenOf(every);
        EXPECT_EQ(left.figures, whole.figures);
        for (std::size_t r = 0; r < kConsoleRows; ++r) EXPECT_EQ(left.rows[r], whole.rows[r]) << "row " << r + 1;
        EXPECT_TRUE(left.pixels == whole.pixels);
        EXPECT_EQ(left.cursor, whole.cursor);
        ++compared;
    }
    EXPECT_GT(compared, 300);
}

// Writes every month of the schedule from its start and checks each frame
// recorded against the screen of its month; c holds the months written.
void expectFramesOfEveryMonth(const testing::FrameRecorder& quick, LoanCase& c) {
    c.balance = c.debt;
    c.interestSoFar = 0;
    long long month = 0;
    for (const auto& [shownMonth, pixels] : quick.frames) {
        while (month < shownMonth) tabulateMonth(c), ++month;
        EXPECT_EQ(pixels, testing::FrameRecorder::hashOf(currentFrame().pixels)) << "month " << month;
    }
}

// Every frame shown while the schedule runs is the screen of its month as
// writing every row gives.
TEST_F(RepaymentSchedule, EveryPresentedFrameIsTheScreenOfItsMonth) {
    for (const int every : {1, 3, 50}) {
        for (const LoanCase& start : exactnessCases()) {
            SCOPED_TRACE(std::to_string(start.debt) + " at " + std::to_string(start.ratePercent) + " % paying " +
                         std::to_string(start.payment) + ", a frame every " + std::to_string(every) + " months");
            testing::FrameRecorder quick(every);
            attachDevice(&quick);
            setGraphicsScreen();
            LoanCase figures = start;
            tabulateRepayment(figures);
            attachDevice(&device);
            if (figures.monthCount - start.monthCount > 20000) continue;

            setGraphicsScreen();
            LoanCase c = start;
            expectFramesOfEveryMonth(quick, c);
        }
    }
}

// Long schedules, beyond the 500 months of a summary, against writing every
// month: each frame shown and the screen they end on. The first loan's
// balance starts above 1000000, so its interest goes to row 17 for some 500
// months, and that last interest stays there; the second's interest and the
// third's amounts paid have fractions; the fourth's balance and interest, in
// exponent form with 15 digits, change their length from month to month.
TEST_F(RepaymentSchedule, LongSchedulesShowTheFramesOfWritingEveryMonth) {
    const LoanCase cases[] = {loanOf(1005000, 0.0012f, 10), loanOf(632120, 0.0012f, 7), loanOf(63212, 0.0012f, 1.37f),
                              loanOf(1e20f, 0.01f, 2e15f)};
    for (const LoanCase& start : cases) {
        SCOPED_TRACE(std::to_string(start.debt) + " paying " + std::to_string(start.payment));
        testing::FrameRecorder quick(997);
        attachDevice(&quick);
        setGraphicsScreen();
        LoanCase figures = start;
        EXPECT_EQ(tabulateRepayment(figures), ScheduleOutcome::LongerThan500Months);
        const std::string quickRow16 = consoleRowText(16), quickRow17 = consoleRowText(17);
        const std::size_t quickEnd = testing::FrameRecorder::hashOf(currentFrame().pixels);
        attachDevice(&device);
        ASSERT_GT(quick.frames.size(), 40u);

        setGraphicsScreen();
        LoanCase c = start;
        expectFramesOfEveryMonth(quick, c);
        while (c.monthCount < figures.monthCount) tabulateMonth(c);
        EXPECT_EQ(consoleRowText(16), quickRow16);
        EXPECT_EQ(consoleRowText(17), quickRow17);
        EXPECT_EQ(testing::FrameRecorder::hashOf(currentFrame().pixels), quickEnd);
    }
}

}  // namespace
}  // namespace zins
