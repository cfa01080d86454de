#include "savings/SavingsGrowth.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "screen/Console.h"
#include "screen/NumberFormat.h"
#include "screen/NumberPrint.h"
#include "screen/RunningRow.h"

namespace zins {
namespace {

// Every finite float's whole part fits (FLT_MAX < 2^128), so the passes of
// any period are counted exactly.
__extension__ typedef unsigned __int128 PassCount;

constexpr int kHeadingRow = 15;
constexpr int kRunningRow = 16;
constexpr int kRunningColumn = 10;

// The growth factor of one month, never rounded to a float.
Wide monthlyFactor(const SavingsCase& savings) { return static_cast<Wide>(savings.ratePercent) / 100 / 12 + 1; }

// The month steps from the start month to the end month, through the two
// stored intermediates.
float periodMonths(const SavingsCase& savings) {
    const auto monthsLeftInStartYear = static_cast<float>(12 - static_cast<Wide>(savings.startMonth));
    const auto monthsOfYearsBetween = static_cast<float>(
        12 * (static_cast<Wide>(savings.endYear) - static_cast<Wide>(savings.startYear) - 1));
    return static_cast<float>(static_cast<Wide>(monthsOfYearsBetween) + static_cast<Wide>(monthsLeftInStartYear) +
                              static_cast<Wide>(savings.endMonth));
}

struct Passes {
    bool endless = false;  // an infinite period
    PassCount count = 0;
};

Passes passesOf(float totalMonths) {
    if (!(totalMonths >= 1)) return {};  // also NaN
    if (std::isinf(totalMonths)) return {true, 0};
    return {false, static_cast<PassCount>(std::trunc(totalMonths))};
}

// One month: the deposit is added in full precision, then the whole balance
// earns the month's interest; only the product is stored.
void growOneMonth(SavingsCase& savings) {
    savings.capital = static_cast<float>(monthlyFactor(savings) *
                                         (static_cast<Wide>(savings.deposit) + static_cast<Wide>(savings.capital)));
}

// The whole capital and the period; pieces unchanged since the line was
// written last are left standing.
void writeRunningLine(RunningRow& line, float wholeCapital, float totalMonths) {
    line.start(kRunningRow, kRunningColumn);
    line.figure(0, wholeCapital, 15);
    line.zone(1);
    line.figure(2, totalMonths, 7);
    endLine();
}

// The running line, written only when a frame is shown or the passes end.
// Each pass's line covers the cells from column 10 to the end of the period's
// text, which stands in the print zone after the capital's: the capital's
// width decides how far the line reaches. A line left unwritten matters only
// where no later line reaches: so of the lines not yet written, only those
// reaching further than every later one are kept (at most one for each
// zone), and they are written in their order before the last one. The screen
// is then the one that writing every line gives. A capital whose width is
// not known without its text (in exponent form) is written at once, after
// the lines kept.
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
        const int c0 = kRunningColumn - 1 + *width;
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

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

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
    std::uint32_t oneBack = bitsOf(savings.capital);
    std::uint32_t twoBack = 0;
    bool twoBackKnown = false;
    bool lineWritten = false;
    float shownCapital = 0;
    RunningLine line(savings.totalMonths);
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
        const std::uint32_t now = bitsOf(savings.capital);
        if (now == oneBack) break;
        if (twoBackKnown && now == twoBack) {
            if (passes.endless) break;
            passes.count %= 2;
        }
        twoBack = oneBack;
        twoBackKnown = true;
        oneBack = now;
    }
    line.flush();
}

}  // namespace

void growSavings(SavingsCase& savings) {
    savings.totalMonths = periodMonths(savings);
    savings.capital = static_cast<float>(monthlyFactor(savings) * static_cast<Wide>(savings.initialCapital));
    moveCursor(kHeadingRow, 6);
    printText("Kapital in EUR   nach  Monaten Gesamtlaufzeit");
    endLine();
    runPasses(savings, passesOf(savings.totalMonths));
}

}  // namespace zins
