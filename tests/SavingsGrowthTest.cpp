// The growth schedule leaves out the passes that can no longer change
// anything. Here its result and its whole screen are compared with every
// pass run one by one, on periods whose capital settles: to a fixed value,
// to zero or infinity, alternating between two values, or to NaN.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string_view>
#include <utility>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numbers/NumberFormat.h"
#include "savings/SavingsGrowth.h"
#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "screen/io/Display.h"
#include "support/EveryMonthSchedules.h"
#include "support/FrameRecorder.h"
#include "support/ScreenFixture.h"

namespace zins {
namespace {

using testing::growEveryMonth;

using W = Wide;  // the evaluation type, as in the program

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

// Steady stretches, whose passes move the capital by the same number of
// units in the last place and are counted instead of run: around the edges
// of binades, of the moves, of the line's widths and of the float range.
const std::vector<SettlingCase> kSteadyCases = {
    {"one unit a pass from 1 EUR", figures(1, 0.0001f, 1, 1, 2250)},
    {"across 2^24, where the unit doubles", figures(16777216 - 1500, 0.0001f, 1, 1, 2250)},
    {"into exponent form", figures(1e15f - 6.7e10f, 0.00008f, 0, 1, 2250)},
    {"to infinity a few units a pass", figures(3e38f, 0.01f, 1, 1, 3400)},
    {"shrinking through 1000", figures(1050, -0.012f, 0, 1, 2500)},
    {"negative, growing in size", figures(-1e20f, 0.0001f, -5, 1, 2250)},
    // 500 passes of one unit ending on 1.048576E+16 (5^10 x 2^30), whose
    // short text leaves the end of the longer ones before it standing.
    {"ending on a short exponent form", figures(9765124 * 0x1p30f, 0.00012288f, 0, 9, 2041)},
    // A growth factor just below -1 or above it: the sign turns every pass.
    {"turning sign, growing", figures(1e6f, -2400.0003f, 0, 1, 2250)},
    {"turning sign, shrinking through 1000", figures(1003, -2399.988f, 0, 1, 2250)},
    {"turning sign with a deposit", figures(5e9f, -2400.0006f, 3, 1, 2250)},
    {"turning sign in exponent form", figures(2e20f, -2400.0003f, 1e10f, 1, 2250)},
    {"turning sign to infinity", figures(3e38f, -2400.01f, 0, 1, 2400)},
    // The deposit outweighs the interest: the size swings up and down.
    {"swinging size, turning sign", figures(2e6f, -2399.9997f, 1, 1, 2250)},
    {"swinging size across 1000", figures(1001, -2399.9997f, 0.01f, 1, 2250)},
    {"swinging size, the deposit keeping the sign", figures(-3e5f, -2400.0003f, -1e6f, 1, 2250)},
    // The capital swinging about its fixed point (5E+5 here), its two sides
    // in two binades, each side counted apart: with the sign kept (the size
    // goes up and down), one side moving across the edge of its binade or a
    // power of ten on the way, and with the sign turning.
    {"swinging about its fixed point, the sides in two binades", figures(-7e5f, -2399.9997f, -1e6f, 1, 2250)},
    {"swinging about its fixed point, the low side growing across 2^18", figures(-737886, -2399.99f, -1e6f, 1, 2250)},
    {"swinging about its fixed point, the high side shrinking across 2^19", figures(-524318, -2399.99f, -1e6f, 1, 2250)},
    {"swinging about its fixed point, the high side shrinking across 10^6", figures(-1003000, -2399.99f, -1.2e6f, 1, 2250)},
    {"turning sign about its fixed point, the sides in two binades", figures(3.5e6f, -2399.99f, -1e6f, 1, 2250)},
    // A move of 1 unit turning into 2 where q crosses 1.5 in mid-binade.
    {"a move of 1.5 units", figures((12582912 - 1000) * 131072.0f, 0.000143f, 0, 1, 2250)},
};

// Random steady stretches that cross a half unit of move: binades of every
// size, moves of 1 to 5 units, small deposits of both signs.
std::vector<SettlingCase> randomSteadyCases() {
    std::mt19937 random(2024);
    std::vector<SettlingCase> cases;
    for (int i = 0; i < 100; ++i) {
        const int binade = static_cast<int>(random() % 120);
        const double move = 1.5 + static_cast<double>(random() % 5);
        const double crossing = 8388608.0 + 3000 + static_cast<double>(random() % 8000000);
        const double start = crossing - 1000 * move;
        const auto capital = static_cast<float>(std::ldexp(start, binade - 23));
        // Every third with a factor below -1 instead: the sign turns.
        const auto rate = static_cast<float>(i % 3 == 2 ? -2400 - move / crossing * 1200 : move / crossing * 1200);
        // Every fifth with a deposit that outweighs the interest's change.
        const double units = i % 5 == 4 ? static_cast<double>(random() % 64) - 32 : static_cast<double>(random() % 5) - 2;
        const float deposit = static_cast<float>(std::ldexp(units, binade - 23));
        cases.push_back({"random steady", figures(i % 4 == 0 ? -capital : capital, rate, i % 4 == 0 ? -deposit : deposit, 1, 2250)});
    }
    return cases;
}

// Random periods of up to 3000 passes near the edges of the line's widths:
// capitals around powers of ten and in exponent form, growing, shrinking,
// alternating, with deposits of both signs.
std::vector<SettlingCase> randomCases() {
    std::mt19937 random(1115);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<SettlingCase> cases;
    for (int i = 0; i < 200; ++i) {
        const float capital = std::pow(10.0f, static_cast<float>(random() % 19)) * (1 + unit(random) / 50);
        const float rates[] = {20 * unit(random), -1199.9f + unit(random), -2400 - 100 * unit(random),
                               -1300 + 200 * unit(random), 0.5f * unit(random)};
        const float rate = rates[random() % 5];
        const float deposit = capital * std::pow(10.0f, -4 * std::abs(unit(random))) * unit(random);
        const float endYear = 2000 + static_cast<float>(random() % 250);
        cases.push_back({"random", figures(capital, rate, deposit, 1 + static_cast<float>(random() % 12), endYear)});
    }
    return cases;
}

// The cases of the two tests below, each group with the frame intervals it
// is shown at: the random periods with a frame after every pass and less
// often; the long settling ones less often only.
struct CaseGroup {
    std::vector<SettlingCase> cases;
    std::vector<int> frameIntervals;
};
std::vector<CaseGroup> caseGroups() {
    return {
        {kCases, {7, 64}},
        {randomCases(), {1, 2, 7, 64}},
        {kSteadyCases, {1, 7, 64}},
        {randomSteadyCases(), {1, 64}},
    };
}

class SavingsGrowth : public testing::ScreenFixture {};

TEST_F(SavingsGrowth, LeavingOutSettledPassesChangesNeitherResultNorScreen) {
    std::vector<SettlingCase> cases;
    for (const CaseGroup& group : caseGroups()) cases.insert(cases.end(), group.cases.begin(), group.cases.end());
    for (const SettlingCase& c : cases) {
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

// The running line is written only when a frame is due: every frame shown
// is the screen of the pass it comes after, as writing every line gives.
TEST_F(SavingsGrowth, EveryPresentedFrameIsTheScreenOfItsPass) {
    std::vector<std::pair<SettlingCase, std::vector<int>>> runs;
    for (const CaseGroup& group : caseGroups())
        for (const SettlingCase& c : group.cases) runs.push_back({c, group.frameIntervals});
    for (const auto& [c, everies] : runs) {
        SCOPED_TRACE(c.name);
        // Every pass written, and the screen after each.
        setGraphicsScreen();
        SavingsCase s = c.figures;
        std::vector<std::size_t> screens;
        growEveryMonth(s, 40000, [&] { screens.push_back(testing::FrameRecorder::hashOf(currentFrame().pixels)); });
        for (const int every : everies) {
            SCOPED_TRACE("a frame every " + std::to_string(every) + " calls");
            testing::FrameRecorder quick(every);
            attachDevice(&quick);
            setGraphicsScreen();
            SavingsCase figuresQuick = c.figures;
            growSavings(figuresQuick);
            attachDevice(&device);
            // Passes counted in a steady stretch ask for one frame for all
            // of them: each frame shown must be the screen after some pass,
            // later than the one the frame before showed.
            std::size_t next = 0;
            for (const auto& [calls, pixels] : quick.frames) {
                while (next < screens.size() && screens[next] != pixels) ++next;
                EXPECT_LT(next, screens.size()) << "a frame after " << calls << " calls is no pass's screen";
            }
            if (every == 1) {
                EXPECT_FALSE(quick.frames.empty());
            }
        }
    }
}

// Counted stretches at the edges of their binade: each regime on its way to
// a binade's edge, the period ending one pass before the capital reaches the
// edge, on that pass, one after it and well after. Where a stretch would end
// on the edge itself, its last product lies just below the edge, where the
// next binade's finer or coarser grid rounds it: for each regime a move whose
// last product lands beyond a half unit of that grid, and one that lands
// short of it.
struct EdgeStretch {
    const char* name;
    float capital;  // the initial capital, a few thousand passes from the edge
    float rate;
    float deposit;
};

// 2^23 + n and 2^24 - n: units of 1 EUR in the binade [2^23, 2^24).
constexpr float kBottom = 0x1p23f;
constexpr float kTop = 0x1p24f;

const EdgeStretch kEdgeStretches[] = {
    // Shrinking, the sign kept: moves of -1.3 and -1.2 units leave the last
    // product 0.3 and 0.2 units below 2^23, past and short of a half unit of
    // the finer grid below (0.25).
    {"shrinking onto 2^23, last product past a half unit", kBottom + 2000, -1200 * 1.3f / kBottom, 0},
    {"shrinking onto 2^23, last product short of a half unit", kBottom + 2000, -1200 * 1.2f / kBottom, 0},
    {"shrinking 3 units a pass onto 2^23", kBottom + 2100, -1200 * 3.3f / kBottom, 0},
    {"negative, shrinking onto -2^23", -(kBottom + 2000), -1200 * 1.3f / kBottom, 0},
    {"shrinking onto 2^-7", (kBottom + 2000) * 0x1p-30f, -1200 * 1.3f / kBottom, 0},
    {"shrinking onto 2^103, in exponent form", (kBottom + 2000) * 0x1p80f, -1200 * 1.3f / kBottom, 0},
    {"shrinking onto 2^23 with a deposit", kBottom + 2000, -1200 * 2.3f / kBottom, 1},
    // Growing, the sign kept: past 2^24 the grid is 2 units, whose half unit
    // a move of 1.2 passes and one of 0.8 does not (the capital then stops).
    {"growing onto 2^24, a move past a half unit beyond", kTop - 2000, 1200 * 1.2f / kTop, 0},
    {"growing onto 2^24, a move short of a half unit beyond", kTop - 2000, 1200 * 0.8f / kTop, 0},
    {"growing 3 units a pass onto 2^24", kTop - 2100, 1200 * 3.2f / kTop, 0},
    {"growing onto 2^64", (kTop - 2000) * 0x1p40f, 1200 * 1.2f / kTop, 0},
    // The sign turning every pass (a factor near -1): moves of -3.4 and -1.7
    // units at 2^23, the rate's own steps.
    {"turning sign, shrinking onto 2^23, past a half unit", kBottom + 2000, -2400 + 0x1p-11f, 0},
    {"turning sign, shrinking onto 2^23, short of a half unit", kBottom + 2000, -2400 + 0x1p-12f, 0},
    {"turning sign, growing onto 2^24", kTop - 3000, -2400 - 0x1p-12f, 0},
    // A deposit that outweighs the interest: the size swings up and down,
    // the two signs' sizes reaching the edge on different passes.
    {"swinging size, growing onto 2^24", kTop - 3000, -2400 - 0x1p-12f, 4.5f},
    {"swinging size, shrinking onto 2^23", kBottom + 3000, -2400 + 0x1p-12f, 4.5f},
    // Larger deposits: the moves of the two signs differ by more, so the
    // size one sign ends on and the other's before it lie on either side of
    // the edge; and moves whose halves lie near the rounding of the other sign.
    {"swinging size, shrinking onto 2^23, the signs' sizes far apart", kBottom + 2502, -2400 + 0x1p-11f, 7},
    {"swinging size, shrinking onto 2^23, a deposit of 5", kBottom + 599, -2400 + 0x1p-11f, 5},
    {"swinging size, growing onto 2^24, a deposit of 5.5", kTop - 339, -2400 - 6 * 0x1p-12f, 5.5f},
    {"swinging size, growing onto 2^24, a deposit of 1.5", kTop - 2746, -2400 - 6 * 0x1p-12f, 1.5f},
};

// The start 1/2000 and the end month and year of a period of so many passes.
SavingsCase figuresForPasses(float capital, float rate, float deposit, long long passes) {
    const long long endMonth = (passes - 12) % 12 + 1;  // passes = 12 (endYear - 2001) + 11 + endMonth
    const long long endYear = 2001 + (passes - 11 - endMonth) / 12;
    return figures(capital, rate, deposit, static_cast<float>(endMonth), static_cast<float>(endYear));
}

TEST_F(SavingsGrowth, StretchesEndingAtTheEdgeOfABinadeAreThoseOfEveryPass) {
    for (const EdgeStretch& e : kEdgeStretches) {
        SCOPED_TRACE(e.name);
        // The pass on which the capital's size first leaves its binade.
        SavingsCase plain = figures(e.capital, e.rate, e.deposit, 1, 2000);
        const W factor = W(e.rate) / 100 / 12 + 1;
        plain.capital = static_cast<float>(factor * W(plain.initialCapital));
        int binade = 0;
        std::frexp(plain.capital, &binade);
        long long leaving = 0;
        for (long long pass = 1; pass <= 100000 && leaving == 0; ++pass) {
            plain.capital = static_cast<float>(factor * (W(plain.deposit) + W(plain.capital)));
            int now = 0;
            std::frexp(plain.capital, &now);
            if (now != binade) leaving = pass;
        }
        ASSERT_GT(leaving, 12) << "the capital does not leave its binade";
        for (const long long passes : {leaving - 2, leaving - 1, leaving, leaving + 1, leaving + 40}) {
            SCOPED_TRACE(std::to_string(passes) + " passes, the binade left on pass " + std::to_string(leaving));
            const SavingsCase start = figuresForPasses(e.capital, e.rate, e.deposit, passes);
            setGraphicsScreen();
            SavingsCase quick = start;
            growSavings(quick);
            const Outcome left = outcomeOf(quick);

            setGraphicsScreen();
            SavingsCase full = start;
            growEveryMonth(full);
            const Outcome every = outcomeOf(full);

            ASSERT_EQ(std::trunc(full.totalMonths), static_cast<float>(passes));
            EXPECT_EQ(left.capital, every.capital) << quick.capital << " vs " << full.capital;
            for (std::size_t r = 0; r < kConsoleRows; ++r) EXPECT_EQ(left.rows[r], every.rows[r]) << "row " << r + 1;
            EXPECT_TRUE(left.pixels == every.pixels);
        }
    }
}

// Random stretches a few thousand passes from the edges of the binade
// [2^23, 2^24): the sign kept, turning or, with a deposit, the size swinging;
// moves of a few units, their fractions anywhere, periods ending anywhere
// around the edge. Only the end capital is compared, with every pass worked
// out (the screens of such stretches are compared above): many cases, each
// cheap.
TEST_F(SavingsGrowth, RandomStretchesNearTheEdgesOfABinadeEndOnTheCapitalOfEveryPass) {
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        const bool towardsTop = random() % 2 == 0;
        const float edge = towardsTop ? kTop : kBottom;
        const auto away = static_cast<float>(100 + random() % 3000);
        const float capital = towardsTop ? edge - away : edge + away;
        const int regime = static_cast<int>(random() % 3);  // sign kept, turning, swinging
        const auto steps = static_cast<float>(1 + random() % 6);
        const float rate = regime == 0 ? (towardsTop ? 1200 : -1200) * steps * 0.37f / edge
                                       : -2400 + (towardsTop ? -steps : steps) * 0x1p-12f;
        const float deposit = regime == 2 ? static_cast<float>(random() % 20) / 2 : (random() % 4 == 0 ? 1.0f : 0.0f);
        const long long passes = 12 + static_cast<long long>(random() % 6000);
        const SavingsCase start = figuresForPasses(capital, rate, deposit, passes);
        SavingsCase quick = start;
        growSavings(quick);
        const W factor = W(rate) / 100 / 12 + 1;
        auto every = static_cast<float>(factor * W(capital));
        for (long long pass = 0; pass < passes; ++pass) every = static_cast<float>(factor * (W(deposit) + W(every)));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(quick.capital), std::bit_cast<std::uint32_t>(every))
            << capital << " EUR at " << rate << " % with " << deposit << " EUR, " << passes << " passes: " << quick.capital
            << " instead of " << every;
    }
}

// Random swings about a fixed point c* = F d / (1 - F), with a factor F near
// -1: the capital's two sides c* + y and c* - y (the sign kept where y is
// below c*, turning where above), often in two binades, one of them moving
// across a binade's edge now and then; fixed points of every size, periods
// ending anywhere. Only the end capital is compared, as above.
TEST_F(SavingsGrowth, RandomSwingsAboutAFixedPointEndOnTheCapitalOfEveryPass) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 2000; ++i) {
        const double fixed = std::ldexp(1 + unit(random), static_cast<int>(random() % 140) - 70);
        const auto rate = static_cast<float>(-2400 + (random() % 2 == 0 ? 1 : -1) * std::pow(10.0, -5 + 5 * unit(random)));
        const W factor = W(rate) / 100 / 12 + 1;
        const double nearFactor = static_cast<double>(rate) / 1200 + 1;  // the fixed point need not be exact
        const auto deposit = static_cast<float>(fixed * (1 - nearFactor) / nearFactor);
        const double y = fixed * std::pow(10.0, -2 + 3 * unit(random));
        // The first pass multiplies the initial capital by F.
        const auto capital = static_cast<float>(-(fixed + (random() % 2 == 0 ? y : -y)));
        const long long passes = 12 + static_cast<long long>(random() % 6000);
        const SavingsCase start = figuresForPasses(capital, rate, deposit, passes);
        SavingsCase quick = start;
        growSavings(quick);
        auto every = static_cast<float>(factor * W(capital));
        for (long long pass = 0; pass < passes; ++pass) every = static_cast<float>(factor * (W(deposit) + W(every)));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(quick.capital), std::bit_cast<std::uint32_t>(every))
            << capital << " EUR at " << rate << " % with " << deposit << " EUR, " << passes << " passes: " << quick.capital
            << " instead of " << every;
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
