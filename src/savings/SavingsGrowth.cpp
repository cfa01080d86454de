#include "savings/SavingsGrowth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "numbers/FigureBits.h"
#include "savings/RunningLine.h"
#include "savings/SavingsMonth.h"
#include "savings/SteadyStretch.h"
#include "screen/console/Console.h"

namespace zins {
namespace {

// Every finite float's whole part fits in 128 bits (FLT_MAX < 2^128), so the
// passes of any period are counted exactly.
__extension__ typedef unsigned __int128 PassCount;

PassCount passCountOf(float whole) { return static_cast<PassCount>(whole); }

// The count, or most where the count is larger.
std::uint64_t passesUpTo(PassCount count, std::uint64_t most) {
    return count < most ? static_cast<std::uint64_t>(count) : most;
}

constexpr int kHeadingRow = 15;
// The most passes one stretch counts.
constexpr std::uint64_t kMostCounted = std::uint64_t{1} << 30;
// A steady stretch shorter than this lets a paired one be tried.
constexpr std::int64_t kFewSteadyPasses = 64;

// The passes left to run.
struct Passes {
    bool endless = false;  // an infinite period
    PassCount count = 0;

    bool left() const { return endless || count > 0; }
    void take(std::uint64_t n) {
        if (!endless) count -= n;  // n at most the count
    }
    // The most passes a stretch may count.
    std::uint64_t upTo(std::uint64_t most) const { return endless ? most : passesUpTo(count, most); }
    // An alternating capital: every whole pair of passes ends on the
    // capital it starts from, so they are left out and an odd pass left
    // over is run. False for an endless period, which ends here.
    bool leaveOutPairs() {
        if (endless) return false;
        count %= 2;
        return true;
    }
};

Passes passesOf(float totalMonths) {
    if (!(totalMonths >= 1)) return {};  // also NaN
    if (std::isinf(totalMonths)) return {true, 0};
    return {false, passCountOf(std::trunc(totalMonths))};
}

// What a pass's capital tells, beside the capitals of the two before it.
enum class PassOutcome {
    Moving,       // nothing of the below
    SteadyMoves,  // the move over two passes repeats: a steady stretch may follow
    Alternating,  // the capital of two passes back again
    Settled,      // the capital of the pass before again
};

// The capitals of the last two passes, by their bits, and the moves between
// them. A pass depends on nothing but the capital it starts from: once a
// pass gives the capital of the pass before, every later one gives it again
// and writes the same line; once it gives the capital of two passes back (a
// negative factor can make it alternate), every further pair of passes
// shows both values again in the same order and ends on the same capital.
class PassHistory {
public:
    explicit PassHistory(float capital) : oneBack_(bitsOfFigure(capital)) {}

    // The next pass's capital.
    PassOutcome record(float capital) {
        const std::uint32_t now = bitsOfFigure(capital);
        if (now == oneBack_) return PassOutcome::Settled;
        const bool alternating = twoBackKnown_ && now == twoBack_;
        // The same move over two passes twice running, or twice running on
        // this pass's side of a swing, within one binade and sign.
        const auto move = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(twoBack_);
        const bool inBinade = twoBackKnown_ && move != 0 && (now >> 23) == (twoBack_ >> 23);
        const bool sameMove = inBinade && (move == lastMove_ || move == ownLastMove_);
        ownLastMove_ = lastMove_;
        lastMove_ = twoBackKnown_ ? move : 0;
        twoBack_ = oneBack_;
        twoBackKnown_ = true;
        oneBack_ = now;
        if (alternating) return PassOutcome::Alternating;
        return sameMove ? PassOutcome::SteadyMoves : PassOutcome::Moving;
    }

    // The capitals of a counted stretch's last two passes; the moves before
    // it stay.
    void skipTo(float capitalBefore, float capital) {
        twoBack_ = bitsOfFigure(capitalBefore);
        oneBack_ = bitsOfFigure(capital);
    }

private:
    std::uint32_t oneBack_;
    std::uint32_t twoBack_ = 0;
    bool twoBackKnown_ = false;
    std::int64_t lastMove_ = 0;     // over the two passes before this one
    std::int64_t ownLastMove_ = 0;  // over the two before that, of this pass's side
};

// How often a kind of stretch is looked for: at every chance while they are
// found, after a failed try twice as many chances later as the time before.
class TryBackOff {
public:
    // One chance gone by: whether to try now.
    bool due() { return --untilTry_ <= 0; }
    void found() { interval_ = untilTry_ = 1; }
    void notFound() {
        interval_ = std::min<std::int64_t>(interval_ * 2, std::int64_t{1} << 20);
        untilTry_ = interval_;
    }

private:
    std::int64_t interval_ = 1;
    std::int64_t untilTry_ = 1;
};

// The two kinds of stretch, each looked for with its own back-off.
struct StretchTries {
    TryBackOff steady;  // at a pass whose move repeats
    TryBackOff paired;  // where no steady stretch or a short one is found
};

// The passes of a stretch that were counted, and the capitals after its
// last two.
struct CountedPasses {
    std::int64_t passes = 0;  // none: no stretch here
    float capitalBefore = 0;
    float capital = 0;
};

// The lines of a stretch's passes, written; the passes they stand for.
template <class Stretch>
CountedPasses showCounted(RunningLine& line, const Stretch& stretch, const StretchLines& lines) {
    line.show(lines);
    if (lines.passes == 0) return {};
    return {lines.passes, stretch.capitalAfter(lines.passes - 1), stretch.capitalAfter(lines.passes)};
}

// A paired stretch (a swing whose sides lie in two binades, or keep the
// sign), its lines written where it counts more passes than the steady
// stretch already counted; else that one. A line the steady stretch wrote is
// that of a pass before the paired stretch's last, so the rows stay in order.
CountedPasses countPaired(const SavingsCase& savings, std::uint64_t limit, RunningLine& line, TryBackOff& tries,
                          const CountedPasses& steady) {
    const PairedStretch paired = pairedStretch(savings, limit);
    const StretchLines lines = paired.passes > steady.passes ? line.linesOf(paired) : StretchLines{};
    if (lines.passes <= steady.passes) {
        tries.notFound();
        return steady;
    }
    tries.found();
    return showCounted(line, paired, lines);
}

// The passes from the record's capital that can be counted instead of run,
// their lines written: a steady stretch, and where none is found, or only a
// short one (then after a failed try twice as many of them later), a
// paired one.
CountedPasses countStretch(const SavingsCase& savings, std::uint64_t limit, RunningLine& line, StretchTries& tries) {
    const SteadyStretch steady = steadyStretch(savings, limit);
    CountedPasses counted = steady.passes > 0 ? showCounted(line, steady, line.linesOf(steady)) : CountedPasses{};
    if (counted.passes == 0 || (counted.passes < kFewSteadyPasses && tries.paired.due()))
        counted = countPaired(savings, limit, line, tries.paired, counted);
    if (counted.passes == 0) {
        tries.steady.notFound();
    } else {
        tries.steady.found();
    }
    return counted;
}

// One pass run and its line shown.
void runPass(SavingsCase& savings, RunningLine& line) {
    growOneMonth(savings);
    line.showPass(savings.capital);
    line.showFrameIfDue();
}

// The passes of the period, each run and its line shown, except where the
// capital settles (the rest left out) or alternates (whole pairs left out),
// and where a stretch ahead can be counted instead.
void runPasses(SavingsCase& savings, Passes passes) {
    RunningLine line(savings.totalMonths);
    PassHistory history(savings.capital);
    StretchTries tries;
    while (passes.left()) {
        runPass(savings, line);
        passes.take(1);
        const PassOutcome outcome = history.record(savings.capital);
        if (outcome == PassOutcome::Settled) break;
        if (outcome == PassOutcome::Alternating && !passes.leaveOutPairs()) break;
        if (outcome != PassOutcome::SteadyMoves || !tries.steady.due()) continue;
        const CountedPasses counted = countStretch(savings, passes.upTo(kMostCounted), line, tries);
        if (counted.passes == 0) continue;
        savings.capital = counted.capital;
        passes.take(static_cast<std::uint64_t>(counted.passes));
        history.skipTo(counted.capitalBefore, counted.capital);
        line.showFrameIfDue();
    }
    line.flush();
}

}  // namespace

void growSavings(SavingsCase& savings) {
    startSavings(savings);
    moveCursor(kHeadingRow, 6);
    printText("Kapital in EUR   nach  Monaten Gesamtlaufzeit");
    endLine();
    runPasses(savings, passesOf(savings.totalMonths));
}

}  // namespace zins
