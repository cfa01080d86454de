#include "savings/SavingsGrowth.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "screen/console/Console.h"
#include "screen/numbers/FigureBits.h"
#include "screen/numbers/NumberFormat.h"
#include "screen/NumberPrint.h"
#include "screen/console/RunningRow.h"

namespace zins {
namespace {

// Every finite float's whole part fits in 128 bits (FLT_MAX < 2^128), so the
// passes of any period are counted exactly.
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 PassCount;

PassCount passCountOf(float whole) { return static_cast<PassCount>(whole); }

// The count, or most where the count is larger; the count less n (n at most the count).
std::uint64_t passesUpTo(PassCount count, std::uint64_t most) {
    return count < most ? static_cast<std::uint64_t>(count) : most;
}
void takePasses(PassCount& count, std::uint64_t n) { count -= n; }
#else
// Two 64-bit words where the compiler has no 128-bit integer: just what the
// passes need (count down, test, keep the parity).
struct PassCount {
    std::uint64_t high = 0, low = 0;

    PassCount() = default;
    PassCount(int value) : low(static_cast<std::uint64_t>(value)) {}
    bool operator>(int) const { return (high | low) != 0; }
    PassCount& operator--() {
        if (low-- == 0) --high;
        return *this;
    }
    PassCount& operator%=(int) {
        high = 0;
        low &= 1;
        return *this;
    }
};

// The count, or most where the count is larger; the count less n (n at most the count).
std::uint64_t passesUpTo(PassCount count, std::uint64_t most) {
    return count.high == 0 && count.low < most ? count.low : most;
}
void takePasses(PassCount& count, std::uint64_t n) {
    if (count.low < n) --count.high;
    count.low -= n;
}

// A whole float from 1 up: its 24-bit significand shifted into place.
PassCount passCountOf(float whole) {
    int exponent = 0;
    const float fraction = std::frexp(whole, &exponent);  // whole = fraction x 2^exponent
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
    const int shift = exponent - 24;
    PassCount count;
    if (shift <= 0) {
        count.low = significand >> -shift;
    } else if (shift < 64) {
        count.low = significand << shift;
        count.high = significand >> (64 - shift);
    } else {
        count.high = significand << (shift - 64);
    }
    return count;
}
#endif

constexpr int kHeadingRow = 15;
constexpr int kRunningRow = 16;
constexpr int kRunningColumn = 10;

// The growth factor of one month, never rounded to a float.
Wide monthlyFactor(const SavingsCase& savings) { return wide(savings.ratePercent) / 100 / 12 + 1; }

// The month steps from the start month to the end month, through the two
// stored intermediates.
float periodMonths(const SavingsCase& savings) {
    const auto monthsLeftInStartYear = static_cast<float>(12 - wide(savings.startMonth));
    const auto monthsOfYearsBetween = static_cast<float>(12 * (wide(savings.endYear) - wide(savings.startYear) - 1));
    return static_cast<float>(wide(monthsOfYearsBetween) + wide(monthsLeftInStartYear) + wide(savings.endMonth));
}

struct Passes {
    bool endless = false;  // an infinite period
    PassCount count = 0;
};

Passes passesOf(float totalMonths) {
    if (!(totalMonths >= 1)) return {};  // also NaN
    if (std::isinf(totalMonths)) return {true, 0};
    return {false, passCountOf(std::trunc(totalMonths))};
}

}  // namespace

// One month: the deposit is added in full precision, then the whole balance
// earns the month's interest; only the product is stored.
void growOneMonth(SavingsCase& savings) {
    savings.capital = static_cast<float>(monthlyFactor(savings) * (wide(savings.deposit) + wide(savings.capital)));
}

namespace {

// The whole capital and the period; pieces unchanged since the line was
// written last are left standing.
void writeRunningLine(RunningRow& line, float wholeCapital, float totalMonths) {
    line.start(kRunningRow, kRunningColumn);
    line.figure(0, wholeCapital, 15);
    line.zone(1);
    line.figure(2, totalMonths, 7);
    endLine();
}

// A pass's product before it is stored as a float.
Wide unstoredPass(const SavingsCase& savings, float capital) {
    return monthlyFactor(savings) * (wide(savings.deposit) + wide(capital));
}

// Passes that move the capital's size by the same numbers of units in the
// last place, within one binade of floats, counted instead of run.
//
// Within a binade the sizes are the multiples m x u of one unit u. A pass
// from a capital of sign g and size m u gives the product x = F (d + g m u),
// rounded twice in Wide, and stores the multiple of u nearest to |x|. Its
// move in units, q = (|x| - m u) / u (exact: the two lie within a factor 2),
// is for each sign g the linear L(m) = (|F| |d + g m u| - m u) / u up to the
// two roundings, at most e (below), as long as d + g m u keeps its sign,
// which it does where it does at both ends. The sign either stays (F above 0,
// or a deposit that outweighs the capital) or turns every pass; then the
// passes of each sign form their own arithmetic progression of sizes. Where
// q lies farther than 2e inside (s - 1/2, s + 1/2) at the first and the last
// pass of a progression, L does at both, so it does at every pass between (L
// is linear), and there each q lies strictly inside: each of those passes
// moves the size by exactly s units. The ends are checked by running their
// passes, their signs too.
struct SteadyStretch {
    std::int64_t passes = 0;  // none: no steady stretch here
    bool turning = false;    // the sign turns every pass
    bool negative = false;   // the sign before the stretch
    std::int64_t size = 0;   // the size before the stretch, in units
    std::int64_t evenMove = 0;  // the moves of passes 1, 3, 5, ...
    std::int64_t oddMove = 0;   // and of passes 2, 4, 6, ...
    Wide unit = 0;

    // The size after pass k of the stretch (0: before it), in units.
    std::int64_t sizeAfter(std::int64_t k) const { return size + (k + 1) / 2 * evenMove + k / 2 * oddMove; }
    // The capital of this size with the sign it has after pass k.
    float capitalOf(std::int64_t k, std::int64_t units) const {
        const bool sign = turning && k % 2 == 1 ? !negative : negative;
        const auto value = static_cast<float>(Wide(units) * unit);  // exact: below 2^24 units
        return sign ? -value : value;
    }
    // The capital after pass k.
    float capitalAfter(std::int64_t k) const { return capitalOf(k, sizeAfter(k)); }
};

SteadyStretch steadyStretch(const SavingsCase& savings, std::uint64_t limit) {
    const float c0 = savings.capital;
    const auto bits = bitsOfFigure(c0);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    if (biased == 0 || biased == 0xFF) return {};  // zero, subnormal, infinite or NaN
    const int exponent = biased - 127;
    SteadyStretch stretch;
    stretch.unit = wide(std::ldexp(1.0f, exponent - 23));  // exact: 2^-149 to 2^104
    stretch.negative = (bits >> 31) != 0;
    stretch.size = static_cast<std::int64_t>((bits & 0x7FFFFF) | 0x800000);

    const Wide factor = monthlyFactor(savings);
    const Wide deposit = wide(savings.deposit);
    if (!isFinite(factor) || !isFinite(deposit)) return {};
    // The sign after the first pass tells whether it turns every pass (the
    // sum d + c keeps the capital's sign, F is below 0) or stays; each end
    // checked below shows the same.
    const Wide first = unstoredPass(savings, c0);
    if (!(first != 0)) return {};
    stretch.turning = signBit(first) != stretch.negative;
    // The move of pass k + 1, which starts from a capital of this size; NaN
    // where its sign is not the one the stretch would give it.
    const auto moveOf = [&](std::int64_t k, std::int64_t size) {
        const float capital = stretch.capitalOf(k, size);
        const Wide product = unstoredPass(savings, capital);
        if (signBit(product) != std::signbit(stretch.capitalOf(k + 1, 1))) return wideNaN();
        return (magnitude(product) - magnitude(wide(capital))) / stretch.unit;
    };
    // The two roundings of Wide, each within 2^-64 of its result, with room.
    const Wide error =
        magnitude(factor) * (magnitude(deposit) + wide(std::ldexp(1.0f, exponent)) * 2) * wide(0x1p-61f) / stretch.unit;
    const auto nearestMove = [](Wide q) -> std::optional<std::int64_t> {
        if (!(magnitude(q) < Wide(1 << 22))) return std::nullopt;
        return static_cast<std::int64_t>(std::nearbyint(static_cast<float>(q)));
    };
    const auto even = nearestMove(moveOf(0, stretch.size));
    if (!even) return {};
    stretch.evenMove = *even;
    const auto odd = stretch.turning ? nearestMove(moveOf(1, stretch.sizeAfter(1))) : even;
    if (!odd) return {};
    stretch.oddMove = *odd;
    // Sizes that move on from one pair of passes to the next.
    if (stretch.evenMove + stretch.oddMove == 0) return {};
    const auto steadyAt = [&](std::int64_t k) {
        const std::int64_t s = k % 2 == 0 ? stretch.evenMove : stretch.oddMove;
        const Wide q = moveOf(k, stretch.sizeAfter(k));
        return q > Wide(s) - wide(0.5f) + 4 * error + wide(0x1p-30f) &&
               q < Wide(s) + wide(0.5f) - 4 * error - wide(0x1p-30f);
    };
    // Every size of the stretch, and |x| of its last pass, inside the binade;
    // its first and last passes of each sign steady.
    constexpr std::int64_t kLeast = (std::int64_t{1} << 23) + 1;
    constexpr std::int64_t kMost = (std::int64_t{1} << 24) - 2;
    const auto inBinade = [&](std::int64_t k) {
        const std::int64_t size = stretch.sizeAfter(k);
        return size >= kLeast && size <= kMost;
    };
    // The sizes of each sign move one way, so the ends bound them all.
    const auto steadyFor = [&](std::int64_t passes) {
        if (!inBinade(1) || !inBinade(2) || !inBinade(passes) || !inBinade(passes - 1)) return false;
        if (!steadyAt(passes - 1)) return false;
        return passes < 2 || steadyAt(passes - 2);
    };
    if (!steadyAt(0) || (stretch.turning && !steadyAt(1))) return {};
    const std::int64_t fastest = std::max(std::abs(stretch.evenMove), std::abs(stretch.oddMove));
    std::int64_t most = (std::int64_t{1} << 24) / fastest + 2;
    if (limit < static_cast<std::uint64_t>(most)) most = static_cast<std::int64_t>(limit);
    if (most < 2 || !steadyFor(2)) return {};
    // The longest stretch found by halving; any stretch whose ends are
    // steady is exact, whether or not it is the longest.
    std::int64_t good = 2;
    std::int64_t bad = most + 1;
    while (bad - good > 1) {
        const std::int64_t mid = good + (bad - good) / 2;
        (steadyFor(mid) ? good : bad) = mid;
    }
    stretch.passes = good;
    return stretch;
}

// The running line, written only when a frame is shown or the passes end.
// Each pass's line covers the cells from column 10 to the end of the period's
// text, which stands in the print zone after the capital's: the capital's
// width decides how far the line reaches. A line left unwritten matters only
// where no later line reaches: so of the lines not yet written, only those
// reaching further than every later one are kept (at most one for each
// zone), and they are written in their order before the last one. The screen
// is then the one that writing every line gives. A line that would not stay
// on its row is written at once, after the lines kept.
class RunningLine {
public:
    explicit RunningLine(float totalMonths)
        : totalMonths_(totalMonths), periodWidth_(static_cast<int>(formatPlainFigure(totalMonths, 7).size())) {}

    void show(float wholeCapital) {
        const std::optional<int> reach = reachOf(wholeCapital);
        if (!reach) {
            flush();
            writeRunningLine(row_, wholeCapital, totalMonths_);
            return;
        }
        while (kept_ > 0 && lines_[kept_ - 1].reach <= *reach) --kept_;
        if (kept_ == lines_.size()) flush();
        lines_[kept_++] = {wholeCapital, *reach};
    }

    void flush() {
        for (std::size_t i = 0; i < kept_; ++i) writeRunningLine(row_, lines_[i].capital, totalMonths_);
        kept_ = 0;
    }

    // The lines of a steady stretch's passes (at least two), as writing each
    // would leave them: the passes taken (all or fewer), or none where that
    // is not sure.
    // Below 10^15 the line's reach grows with the capital's size, so a
    // growing capital's last line covers those before it, and a shrinking
    // capital's stretch is cut where its reach would drop. In exponent form
    // the reach goes up and down with the digits: the last line, and the
    // last wider one before it when that lies among the 64 before.
    std::int64_t showStretch(const SteadyStretch& stretch) {
        const std::int64_t passes = stretch.passes;
        const auto wholeAfter = [&](std::int64_t k) { return truncateFigure(stretch.capitalAfter(k)); };
        const bool growing = stretch.evenMove + stretch.oddMove > 0;
        const auto largest = [&](std::int64_t k) { return std::fabs(stretch.capitalAfter(k)) >= 1e15f; };
        const bool exponentForm = largest(1) || largest(2) || largest(passes) || largest(passes - 1);
        if (stretch.evenMove * stretch.oddMove < 0) {
            // The size swings to and fro: the stretch is kept to the passes
            // whose lines all reach as far, checked at the ends of each sign's
            // passes (their sizes move one way).
            if (exponentForm) return 0;
            const auto reach = exactReachOf(wholeAfter(1));
            if (exactReachOf(wholeAfter(2)) != reach) return 0;
            const auto sameReach = [&](std::int64_t last) {
                return exactReachOf(wholeAfter(last)) == reach && exactReachOf(wholeAfter(last - 1)) == reach;
            };
            std::int64_t good = 2, bad = passes + 1;
            while (bad - good > 1) {
                const std::int64_t mid = good + (bad - good) / 2;
                (sameReach(mid) ? good : bad) = mid;
            }
            show(wholeAfter(good));
            return good;
        }
        if (!exponentForm) {
            std::int64_t last = passes;
            if (!growing) {
                const auto first = exactReachOf(wholeAfter(1));
                if (exactReachOf(wholeAfter(last)) != first) {
                    // The reach drops once on the way: the last pass before it does.
                    std::int64_t good = 1, bad = last;
                    while (bad - good > 1) {
                        const std::int64_t mid = good + (bad - good) / 2;
                        (exactReachOf(wholeAfter(mid)) == first ? good : bad) = mid;
                    }
                    last = good;
                }
            }
            show(wholeAfter(last));
            return last;
        }
        const auto reach = exactReachOf(wholeAfter(passes));
        if (!reach) return 0;
        if (*reach < widestReach()) {
            std::int64_t wider = 0;
            for (std::int64_t k = passes - 1; k >= 1 && k >= passes - 64 && wider == 0; --k) {
                const auto r = exactReachOf(wholeAfter(k));
                if (!r) return 0;
                if (*r > *reach) wider = k;
            }
            if (wider == 0) return 0;
            show(wholeAfter(wider));
        }
        show(wholeAfter(passes));
        return stretch.passes;
    }

    // How far the line of this whole capital reaches, its text made where
    // its length is in doubt; nothing where the line would leave its row.
    std::optional<int> exactReachOf(float wholeCapital) const {
        if (const auto reach = reachOf(wholeCapital)) return reach;
        return reachOfWidth(static_cast<int>(formatPlainFigure(wholeCapital, 15).size()));
    }

private:
    struct Line {
        float capital = 0;
        int reach = 0;  // the last column written
    };

    // The last column the line writes, following printText and nextPrintZone:
    // the capital from column 10, the blanks to the next zone, the period.
    // Nothing where the line would not stay on its row.
    std::optional<int> reachOf(float wholeCapital) const {
        const std::optional<int> width = plainFigureWidth(wholeCapital, 15);
        if (!width) return std::nullopt;
        return reachOfWidth(*width);
    }

    // The reach of the widest capital text, 22 characters.
    int widestReach() const { return reachOfWidth(22).value_or(0); }

    std::optional<int> reachOfWidth(int width) const {
        const int c0 = kRunningColumn - 1 + width;
        const int pad = 14 - c0 % 14;
        if (c0 + pad + 14 >= kConsoleColumns) return std::nullopt;
        const int reach = c0 + pad + periodWidth_;
        if (reach > kConsoleColumns) return std::nullopt;
        return reach;
    }

    float totalMonths_;
    int periodWidth_;
    RunningRow row_;
    std::array<Line, 4> lines_{};
    std::size_t kept_ = 0;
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
    std::int64_t lastMove = 0;
    std::int64_t tryInterval = 1;
    std::int64_t untilNextTry = 1;
    while (passes.endless || passes.count > 0) {
        growOneMonth(savings);
        const float wholeCapital = truncateFigure(savings.capital);
        if (!lineWritten || wholeCapital != shownCapital) {
            line.show(wholeCapital);
            lineWritten = true;
            shownCapital = wholeCapital;
        }
        if (frameDue()) {
            line.flush();
            presentFrame();
        }
        if (!passes.endless) --passes.count;
        const std::uint32_t now = bitsOfFigure(savings.capital);
        if (now == oneBack) break;
        if (twoBackKnown && now == twoBack) {
            if (passes.endless) break;
            passes.count %= 2;
        }
        // The same move over two passes twice running, within one binade and
        // sign: try to count a steady stretch; after a failed try wait twice
        // as long for the next.
        const auto move = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(twoBack);
        const bool sameMove = twoBackKnown && move == lastMove && move != 0 && (now >> 23) == (twoBack >> 23);
        lastMove = twoBackKnown ? move : 0;
        twoBack = oneBack;
        twoBackKnown = true;
        oneBack = now;
        if (!sameMove || --untilNextTry > 0) continue;
        const std::uint64_t limit = passes.endless ? std::uint64_t{1} << 30 : passesUpTo(passes.count, std::uint64_t{1} << 30);
        const SteadyStretch stretch = steadyStretch(savings, limit);
        const std::int64_t taken = stretch.passes > 0 ? line.showStretch(stretch) : 0;
        if (taken == 0) {
            tryInterval = std::min<std::int64_t>(tryInterval * 2, std::int64_t{1} << 20);
            untilNextTry = tryInterval;
            continue;
        }
        tryInterval = 1;
        untilNextTry = 1;
        savings.capital = stretch.capitalAfter(taken);
        shownCapital = truncateFigure(savings.capital);
        if (!passes.endless) takePasses(passes.count, static_cast<std::uint64_t>(taken));
        twoBack = bitsOfFigure(stretch.capitalAfter(taken - 1));
        oneBack = bitsOfFigure(savings.capital);
        if (frameDue()) {
            line.flush();
            presentFrame();
        }
    }
    line.flush();
}

}  // namespace

void startSavings(SavingsCase& savings) {
    savings.totalMonths = periodMonths(savings);
    savings.capital = static_cast<float>(monthlyFactor(savings) * wide(savings.initialCapital));
}

void growSavings(SavingsCase& savings) {
    startSavings(savings);
    moveCursor(kHeadingRow, 6);
    printText("Kapital in EUR   nach  Monaten Gesamtlaufzeit");
    endLine();
    runPasses(savings, passesOf(savings.totalMonths));
}

}  // namespace zins
