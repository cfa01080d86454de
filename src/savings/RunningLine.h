// RunningLine: the savings schedule's running line, row 16 from column 10:
// the whole capital, the blanks to the next print zone, the period. It
// writes a pass's line through FrameRow (which holds it until a frame) and
// works out which lines a counted stretch's passes leave, so that only those
// are written. It never finds stretches (SteadyStretch.h does) and never
// changes a capital.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "numbers/NumberFormat.h"
#include "savings/SteadyStretch.h"
#include "screen/console/FrameRow.h"

namespace zins {

// The lines that writing each pass of a stretch leaves, as two at most: the
// last pass's, and before it one that reaches further where the last one
// does not cover it.
struct StretchLines {
    std::int64_t passes = 0;            // the passes they stand for; none: not sure of any
    std::optional<float> widerCapital;  // the capital of the line before the last, if any
    float lastCapital = 0;              // the capital of the last pass's line
};

class RunningLine {
public:
    explicit RunningLine(float totalMonths);

    // A pass's line, written only when its whole capital differs from the
    // one the line shows: the same text in the same place changes no cell.
    void showPass(float capital) {
        const float whole = truncateFigure(capital);
        if (shownWhole_ && *shownWhole_ == whole) return;
        write(capital);
        shownWhole_ = whole;
    }
    // The lines of a stretch's passes, written (none where it has none).
    void show(const StretchLines& lines) {
        if (lines.passes == 0) return;
        if (lines.widerCapital) write(*lines.widerCapital);
        write(lines.lastCapital);
        shownWhole_ = truncateFigure(lines.lastCapital);
    }
    void showFrameIfDue() { row_.showFrameIfDue(); }
    void flush() { row_.flush(); }

    // The lines a stretch's passes leave, nothing written yet: all its
    // passes or fewer, or none where that is not sure.
    StretchLines linesOf(const SteadyStretch& stretch) const;
    StretchLines linesOf(const PairedStretch& stretch) const;

private:
    using Cells = std::optional<RowCells>;

    // The longest text of a whole capital: a sign, 15 digits and a point,
    // "E+38" and the blank after it.
    static constexpr int kLongestCapital = 22;

    void write(float capital) {
        const float figures[] = {capital, totalMonths_};
        row_.show(figures);
    }

    // The cells the line of this capital covers; nothing where it would
    // leave its row.
    Cells cellsOf(float capital) const;
    template <class Stretch>
    Cells cellsAfter(const Stretch& stretch, std::int64_t k) const {
        return cellsOf(stretch.capitalAfter(k));
    }

    template <class Stretch>
    static bool inExponentForm(const Stretch& stretch);
    template <class Stretch>
    StretchLines swingingLines(const Stretch& stretch) const;
    template <class Stretch>
    std::int64_t sameCellsPasses(const Stretch& stretch) const;
    StretchLines monotoneLines(const SteadyStretch& stretch) const;
    template <class Stretch>
    StretchLines exponentFormLines(const Stretch& stretch) const;

    // The length of the whole capital's text: from the band of magnitudes
    // last met where all its whole parts' texts have one length (the
    // capitals a stretch is asked about mostly share one), else from the
    // capital's digits.
    int capitalLength(float capital) const;
    // The line's cells for a length of the capital's text.
    Cells cellsOfLength(int length) const;

    float totalMonths_;
    int periodLength_;
    FrameRow row_;
    std::optional<float> shownWhole_;  // the whole capital the line shows, once written
    // The line's cells for each length of the capital's text (the period's
    // stays), from the console's rule of how a text and a zone pad move the
    // cursor; worked out when first asked, as most periods ask few or none.
    mutable std::array<Cells, kLongestCapital + 1> cellsOfLength_;
    mutable std::uint32_t lengthsKnown_ = 0;  // bit n: cellsOfLength_[n] worked out
    mutable std::optional<PlainLengthBand> band_;  // the band last met
};

}  // namespace zins
