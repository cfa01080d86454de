#include "savings/SavingsGrowth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "numbers/FigureBits.h"
#include "numbers/NumberFormat.h"
#include "savings/SavingsMonth.h"
#include "savings/SteadyStretch.h"
#include "screen/console/Console.h"
#include "screen/console/FrameRow.h"

namespace zins {
namespace {

// Every finite float's whole part fits in 128 bits (FLT_MAX < 2^128), so the
// passes of any period are counted exactly.
__extension__ typedef unsigned __int128 PassCount;

PassCount passCountOf(float whole) { return static_cast<PassCount>(whole); }

// The count, or most where the count is larger; the count less n (n at most the count).
std::uint64_t passesUpTo(PassCount count, std::uint64_t most) {
    return count < most ? static_cast<std::uint64_t>(count) : most;
}
void takePasses(PassCount& count, std::uint64_t n) { count -= n; }

constexpr int kHeadingRow = 15;
constexpr int kRunningRow = 16;
constexpr int kRunningColumn = 10;
// A steady stretch shorter than this lets a paired one be tried.
constexpr std::int64_t kFewSteadyPasses = 64;

struct Passes {
    bool endless = false;  // an infinite period
    PassCount count = 0;
};

Passes passesOf(float totalMonths) {
    if (!(totalMonths >= 1)) return {};  // also NaN
    if (std::isinf(totalMonths)) return {true, 0};
    return {false, passCountOf(std::trunc(totalMonths))};
}

// The running line: the whole capital from column 10, the blanks to the
// next zone, the period.
constexpr FrameRow::Piece kRunningLinePieces[] = {FrameRow::wholePart(15), FrameRow::zone(), FrameRow::figure(7)};

// The running line through FrameRow, and the lines of steady stretches.
class RunningLine {
public:
    explicit RunningLine(float totalMonths)
        : totalMonths_(totalMonths), row_(kRunningRow, kRunningColumn, kRunningLinePieces) {
        const int widest[] = {22, plainFigureLength(totalMonths, 7)};  // the widest capital text
        widest_ = row_.cellsOfLengths(widest);
    }

    void show(float capital) {
        const float figures[] = {capital, totalMonths_};
        row_.show(figures);
    }
    void showFrameIfDue() { row_.showFrameIfDue(); }
    void flush() { row_.flush(); }

    // The lines of a steady stretch's passes (at least two), as writing each
    // would leave them: the passes taken (all or fewer), or none where that
    // is not sure.
    // Below 10^15 the line's reach grows with the capital's size, so a
    // growing capital's last line covers those before it, and a shrinking
    // capital's stretch is cut where its reach would drop. In exponent form
    // the reach goes up and down with the digits: the last line, and the
    // last wider one before it when that lies among the 64 before.
    std::int64_t showStretch(const SteadyStretch& stretch) {
        if (stretch.evenMove * stretch.oddMove < 0 || exponentForm(stretch)) return show(stretch, swingingTake(stretch));
        return showMonotoneStretch(stretch);
    }

    // The lines a paired stretch's passes leave, nothing written yet: each
    // side's size moves one way, so they are those of a swinging size.
    struct Take {
        std::int64_t passes = 0;  // none: nothing sure
        std::int64_t wider = 0;   // a pass whose line goes before the last's, or 0
    };
    Take pairedTake(const PairedStretch& stretch) const { return swingingTake(stretch); }

    // The lines of a take, written: the pass it ends on.
    template <class Stretch>
    std::int64_t show(const Stretch& stretch, Take take) {
        if (take.passes == 0) return 0;
        if (take.wider > 0) show(stretch.capitalAfter(take.wider));
        show(stretch.capitalAfter(take.passes));
        return take.passes;
    }

private:
    // The cells the line of this capital covers; nothing where it would
    // leave its row.
    std::optional<RowCells> cellsOf(float capital) const {
        const float figures[] = {capital, totalMonths_};
        return row_.cellsOf(figures);
    }

    template <class Stretch>
    std::optional<RowCells> cellsAfter(const Stretch& stretch, std::int64_t k) const {
        return cellsOf(stretch.capitalAfter(k));
    }

    template <class Stretch>
    bool exponentForm(const Stretch& stretch) const {
        const std::int64_t passes = stretch.passes;
        const auto largest = [&](std::int64_t k) { return std::fabs(stretch.capitalAfter(k)) >= 1e15f; };
        return largest(1) || largest(2) || largest(passes) || largest(passes - 1);
    }

    // Sizes that swing to and fro, or lines in exponent form.
    template <class Stretch>
    Take swingingTake(const Stretch& stretch) const {
        return exponentForm(stretch) ? exponentFormTake(stretch) : Take{swingingPasses(stretch), 0};
    }

    // The size swings to and fro: the stretch is kept to the passes whose
    // lines all cover the same cells, checked at the ends of each sign's
    // passes (their sizes move one way).
    template <class Stretch>
    std::int64_t swingingPasses(const Stretch& stretch) const {
        const auto cells = cellsAfter(stretch, 1);
        if (cellsAfter(stretch, 2) != cells) return 0;
        return lastPassWhere(2, stretch.passes + 1, [&](std::int64_t k) {
            return cellsAfter(stretch, k) == cells && cellsAfter(stretch, k - 1) == cells;
        });
    }

    // Below 10^15: a growing capital's last line covers those before it; a
    // shrinking one's reach drops once on the way, and the last pass before
    // that is taken.
    std::int64_t showMonotoneStretch(const SteadyStretch& stretch) {
        std::int64_t last = stretch.passes;
        if (stretch.evenMove + stretch.oddMove < 0) {
            const auto first = cellsAfter(stretch, 1);
            if (cellsAfter(stretch, last) != first)
                last = lastPassWhere(1, last, [&](std::int64_t k) { return cellsAfter(stretch, k) == first; });
        }
        show(stretch.capitalAfter(last));
        return last;
    }

    // In exponent form: the last line, and before it the last one that
    // reaches further, when that lies among the 64 before. The lines' cells
    // all run from the same cell to the end of the period, so of two lines
    // one covers the other, the widest text's covers all, and this holds
    // whichever way the sizes move.
    template <class Stretch>
    Take exponentFormTake(const Stretch& stretch) const {
        const std::int64_t passes = stretch.passes;
        const auto last = cellsAfter(stretch, passes);
        if (!last) return {};
        if (widest_ && !widest_->within(*last)) {
            std::int64_t wider = 0;
            for (std::int64_t k = passes - 1; k >= 1 && k >= passes - 64 && wider == 0; --k) {
                const auto cells = cellsAfter(stretch, k);
                if (!cells) return {};
                if (!cells->within(*last)) wider = k;
            }
            if (wider == 0) return {};
            return {passes, wider};
        }
        return {passes, 0};
    }

    float totalMonths_;
    FrameRow row_;
    std::optional<RowCells> widest_;  // the line of the widest capital text
};

// A pass depends on nothing but the capital it starts from. Once a pass
// gives the capital of the pass before, every later pass gives it again and
// writes the same line: the rest are left out. Once it gives the capital of
// two passes back (a negative factor can make it alternate), the line has
// shown both values of the cycle in turn, and every further pair of passes
// shows them again in the same order and ends on the same capital: whole
// pairs are left out and an odd pass left over is run. An endless period
// ends at the same points.
//
// The line is written again only when its whole-number capital differs from
// the one it shows: the same text in the same place would change no cell.
void runPasses(SavingsCase& savings, Passes passes) {
    std::uint32_t oneBack = bitsOfFigure(savings.capital);
    std::uint32_t twoBack = 0;
    bool twoBackKnown = false;
    bool lineWritten = false;
    float shownCapital = 0;
    RunningLine line(savings.totalMonths);
    std::int64_t lastMove = 0;     // over the two passes before this one
    std::int64_t ownLastMove = 0;  // over the two before that, of this pass's side
    std::int64_t tryInterval = 1;
    std::int64_t untilNextTry = 1;
    std::int64_t pairedInterval = 1;  // the same for paired stretches, in short steady ones
    std::int64_t untilPairedTry = 1;
    while (passes.endless || passes.count > 0) {
        growOneMonth(savings);
        const float wholeCapital = truncateFigure(savings.capital);
        if (!lineWritten || wholeCapital != shownCapital) {
            line.show(savings.capital);
            lineWritten = true;
            shownCapital = wholeCapital;
        }
        line.showFrameIfDue();
        if (!passes.endless) --passes.count;
        const std::uint32_t now = bitsOfFigure(savings.capital);
        if (now == oneBack) break;
        if (twoBackKnown && now == twoBack) {
            if (passes.endless) break;
            passes.count %= 2;
        }
        // The same move over two passes twice running, or twice running on
        // this pass's side of a swing, within one binade and sign: try to
        // count a steady stretch; after a failed try wait twice as long for
        // the next.
        const auto move = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(twoBack);
        const bool inBinade = twoBackKnown && move != 0 && (now >> 23) == (twoBack >> 23);
        const bool sameMove = inBinade && (move == lastMove || move == ownLastMove);
        ownLastMove = lastMove;
        lastMove = twoBackKnown ? move : 0;
        twoBack = oneBack;
        twoBackKnown = true;
        oneBack = now;
        if (!sameMove || --untilNextTry > 0) continue;
        const std::uint64_t limit = passes.endless ? std::uint64_t{1} << 30 : passesUpTo(passes.count, std::uint64_t{1} << 30);
        const SteadyStretch stretch = steadyStretch(savings, limit);
        std::int64_t taken = stretch.passes > 0 ? line.showStretch(stretch) : 0;
        float after = taken > 0 ? stretch.capitalAfter(taken) : 0;
        float beforeAfter = taken > 0 ? stretch.capitalAfter(taken - 1) : 0;
        // A swing whose sides lie in two binades, or keep the sign: its two
        // sides counted apart. A line the steady stretch wrote is that of a
        // pass before the paired stretch's last, so the rows stay in order.
        // Where short steady stretches are taken, a paired one that fails
        // is tried again after twice as many of them.
        if (taken == 0 || (taken < kFewSteadyPasses && --untilPairedTry <= 0)) {
            const PairedStretch paired = pairedStretch(savings, limit);
            const RunningLine::Take pairedTake = paired.passes > taken ? line.pairedTake(paired) : RunningLine::Take{};
            if (pairedTake.passes > taken) {
                taken = line.show(paired, pairedTake);
                after = paired.capitalAfter(taken);
                beforeAfter = paired.capitalAfter(taken - 1);
                pairedInterval = 1;
            } else {
                pairedInterval = std::min<std::int64_t>(pairedInterval * 2, std::int64_t{1} << 20);
            }
            untilPairedTry = pairedInterval;
        }
        if (taken == 0) {
            tryInterval = std::min<std::int64_t>(tryInterval * 2, std::int64_t{1} << 20);
            untilNextTry = tryInterval;
            continue;
        }
        tryInterval = 1;
        untilNextTry = 1;
        savings.capital = after;
        shownCapital = truncateFigure(savings.capital);
        if (!passes.endless) takePasses(passes.count, static_cast<std::uint64_t>(taken));
        twoBack = bitsOfFigure(beforeAfter);
        oneBack = bitsOfFigure(savings.capital);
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
