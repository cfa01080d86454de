// The growth schedule leaves out the passes that can no longer change
// anything. Here its result and its whole screen are compared with every
// pass run one by one, on periods whose capital settles: to a fixed value,
// to zero or infinity, alternating between two values, or to NaN.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "savings/SavingsGrowth.h"
#include "screen/Console.h"
#include "screen/Display.h"
#include "screen/NumberFormat.h"
#include "screen/NumberPrint.h"
#include "support/ScreenFixture.h"

namespace zins {
namespace {

using W = Wide;  // the evaluation type, as in the program

// The schedule as described, every pass printed; only for counts that fit.
void growEveryMonth(SavingsCase& s) {
    const auto a = static_cast<float>(12 - W(s.startMonth));
    const auto b = static_cast<float>(12 * (W(s.endYear) - W(s.startYear) - 1));
    s.totalMonths = static_cast<float>(W(b) + W(a) + W(s.endMonth));
    s.capital = static_cast<float>((W(s.ratePercent) / 100 / 12 + 1) * W(s.initialCapital));
    moveCursor(15, 6);
    printText("Kapital in EUR   nach  Monaten Gesamtlaufzeit");
    endLine();
    const long long passes = s.totalMonths >= 1 ? static_cast<long long>(std::trunc(s.totalMonths)) : 0;
    for (long long pass = 0; pass < passes; ++pass) {
        s.capital = static_cast<float>((W(s.ratePercent) / 100 / 12 + 1) * (W(s.deposit) + W(s.capital)));
        moveCursor(16, 10);
        printPreciseNumber(truncateNumber(s.capital));
        nextPrintZone();
        printNumber(s.totalMonths);
        endLine();
    }
}

struct Outcome {
    std::uint32_t totalMonths = 0;
    std::uint32_t capital = 0;
    std::vector<std::string> rows;
    std::vector<std::uint8_t> pixels;
    CursorPosition cursor;
};

Outcome outcomeOf(const SavingsCase& s) {
    Outcome o{std::bit_cast<std::uint32_t>(s.totalMonths), std::bit_cast<std::uint32_t>(s.capital), {}, {}, cursorPosition()};
    for (int r = 1; r <= kConsoleRows; ++r) o.rows.push_back(consoleRowText(r));
    const Frame frame = currentFrame();
    o.pixels.assign(frame.pixels, frame.pixels + kScreenWidth * kScreenHeight);
    return o;
}

constexpr float kInf = std::numeric_limits<float>::infinity();

struct SettlingCase {
    const char* name;
    SavingsCase figures;  // capital, rate, deposit, start month and year, end month and year
};

// Start 1/2000; the end month and year give the pass count.
SavingsCase figures(float capital, float rate, float deposit, float endMonth, float endYear) {
    return {capital, rate, deposit, 1, 2000, endMonth, endYear};
}

const std::vector<SettlingCase> kCases = {
    // The capital shrinks from seven digits to 0: the shorter lines leave
    // digits of the longer ones standing.
    {"shrinks to zero", figures(1e6f, -1199, 0, 1, 2100)},
    {"converges to a fixed capital", figures(1000, -10, 50, 1, 2500)},
    {"grows to infinity", figures(1000, 3.75f, 50, 1, 4500)},
    // A factor of -1: the capital alternates at once; both parities.
    {"alternates, even count", figures(1000, -2400, 50, 5, 2083)},
    {"alternates, odd count", figures(1000, -2400, 50, 6, 2083)},
    // A factor of -2: growing alternating amounts, then +Inf and -Inf.
    {"alternates to infinities, even count", figures(1000, -3600, 50, 5, 2083)},
    {"alternates to infinities, odd count", figures(1000, -3600, 50, 6, 2083)},
    // Negative factors of less than 1 in size: alternating convergence.
    {"alternating convergence, factor -1/12", figures(1000, -1300, 50, 6, 2083)},
    {"alternating convergence, factor -2/3", figures(1e7f, -2000, 50, 5, 2083)},
    // -Inf, +Inf, then Inf - Inf: NaN.
    {"becomes NaN", figures(1, -kInf, -kInf, 6, 2083)},
    {"NaN at once", figures(5, kInf, -kInf, 5, 2083)},
    // Never settles within the period: nothing is left out.
    {"keeps growing", figures(1000, 0.001f, 0.01f, 1, 3700)},
    {"one pass", figures(1000, -2400, 50, 2, 2000)},
    {"two passes", figures(1000, -2400, 50, 3, 2000)},
    {"three passes", figures(1000, -2400, 50, 4, 2000)},
};

class SavingsGrowth : public testing::ScreenFixture {};

TEST_F(SavingsGrowth, LeavingOutSettledPassesChangesNeitherResultNorScreen) {
    for (const SettlingCase& c : kCases) {
        SCOPED_TRACE(c.name);
        setGraphicsScreen();
        SavingsCase quick = c.figures;
        growSavings(quick);
        const Outcome left = outcomeOf(quick);

        setGraphicsScreen();
        SavingsCase full = c.figures;
        growEveryMonth(full);
        const Outcome every = outcomeOf(full);

        EXPECT_EQ(left.totalMonths, every.totalMonths);
        EXPECT_EQ(left.capital, every.capital) << quick.capital << " vs " << full.capital;
        for (std::size_t r = 0; r < kConsoleRows; ++r) EXPECT_EQ(left.rows[r], every.rows[r]) << "row " << r + 1;
        EXPECT_TRUE(left.pixels == every.pixels);
        EXPECT_EQ(left.cursor, every.cursor);
    }
}

TEST_F(SavingsGrowth, HugeAndInfinitePeriodsEndOnceTheCapitalSettles) {
    // 1.2E+31 months, more than 64 bits can count.
    SavingsCase huge = figures(1000, 3.75f, 50, 1, 1e30f);
    growSavings(huge);
    EXPECT_EQ(huge.capital, kInf);
    EXPECT_EQ(row(16), "          Inf                1.2E+31       1.2E+31");
    // Whole numbers of this size are even: the alternating capital ends
    // where it began.
    SavingsCase hugeAlternating = figures(1000, -2400, 50, 1, 1e30f);
    setGraphicsScreen();
    growSavings(hugeAlternating);
    EXPECT_EQ(hugeAlternating.capital, -1000.0f);


    // An end year beyond the range of a float makes the period infinite.
    SavingsCase grows = figures(1000, 3.75f, 50, 1, kInf);
    setGraphicsScreen();
    growSavings(grows);
    EXPECT_EQ(grows.totalMonths, kInf);
    EXPECT_EQ(grows.capital, kInf);
    // The longest capitals pushed the month count to column 43.
    EXPECT_EQ(row(16), "          Inf                Inf           Inf");

    // Shrinking, the capital comes to rest among the smallest floats: from
    // 100 units of 2^-149 on, a month's interest rounds back to the same.
    SavingsCase shrinks = figures(1000, -6, 0, 1, kInf);
    setGraphicsScreen();
    growSavings(shrinks);
    EXPECT_EQ(shrinks.capital, std::ldexp(100.0f, -149));
    EXPECT_EQ(row(16), "          0    Inf           Inf");

    // Alternating for ever: the run stops after the first whole cycle.
    SavingsCase alternates = figures(1000, -2400, 50, 1, kInf);
    setGraphicsScreen();
    growSavings(alternates);
    EXPECT_EQ(alternates.capital, -1000.0f);
    EXPECT_EQ(row(16), "         -1000               Inf");
}

}  // namespace
}  // namespace zins
