#include "savings/RunningLine.h"

#include <cmath>

namespace zins {
namespace {

// The running line: the whole capital from column 10, the blanks to the
// next zone, the period.
constexpr int kCapitalDigits = 15;
constexpr int kPeriodDigits = 7;
constexpr FrameRow::Piece kRunningLinePieces[] = {FrameRow::wholePart(kCapitalDigits), FrameRow::zone(),
                                                  FrameRow::figure(kPeriodDigits)};
constexpr int kRunningRow = 16;
constexpr int kRunningColumn = 10;

}  // namespace

RunningLine::RunningLine(float totalMonths)
    : totalMonths_(totalMonths),
      periodLength_(plainFigureLength(totalMonths, kPeriodDigits)),
      row_(kRunningRow, kRunningColumn, kRunningLinePieces) {}

RunningLine::Cells RunningLine::cellsOfLength(int length) const {
    static_assert(kLongestCapital < 32, "a bit of lengthsKnown_ for each length");
    const int lengths[] = {length, kZonePiece, periodLength_};
    if (length < 0 || length > kLongestCapital) return cellsWritten(kRunningRow, kRunningColumn, lengths);
    const auto n = static_cast<std::size_t>(length);
    if ((lengthsKnown_ >> n & 1) == 0) {
        cellsOfLength_[n] = cellsWritten(kRunningRow, kRunningColumn, lengths);
        lengthsKnown_ |= std::uint32_t{1} << n;
    }
    return cellsOfLength_[n];
}

int RunningLine::capitalLength(float capital) const {
    const float magnitude = std::fabs(capital);
    const auto inBand = [&] { return band_ && band_->magnitudes.contains(magnitude); };
    if (!inBand()) band_ = plainLengthBand(capital, kCapitalDigits, PlainValues::WholePart);
    if (inBand() && band_->lengths.shortest == band_->lengths.longest) return band_->lengths.shortest;
    return plainFigureLength(truncateFigure(capital), kCapitalDigits);
}

RunningLine::Cells RunningLine::cellsOf(float capital) const { return cellsOfLength(capitalLength(capital)); }

// Below 10^15 the line's reach grows with the capital's size, so a growing
// capital's last line covers those before it, and a shrinking capital's
// stretch is cut where its reach would drop. In exponent form the reach
// goes up and down with the digits: the last line, and the last wider one
// before it when that lies among the 64 before.
StretchLines RunningLine::linesOf(const SteadyStretch& stretch) const {
    if (stretch.evenMove * stretch.oddMove < 0 || inExponentForm(stretch)) return swingingLines(stretch);
    return monotoneLines(stretch);
}

// Each side's size moves one way: the lines are those of a swinging size.
StretchLines RunningLine::linesOf(const PairedStretch& stretch) const { return swingingLines(stretch); }

template <class Stretch>
bool RunningLine::inExponentForm(const Stretch& stretch) {
    const std::int64_t passes = stretch.passes;
    const auto largest = [&](std::int64_t k) { return std::fabs(stretch.capitalAfter(k)) >= 1e15f; };
    return largest(1) || largest(2) || largest(passes) || largest(passes - 1);
}

// Sizes that swing to and fro, or lines in exponent form.
template <class Stretch>
StretchLines RunningLine::swingingLines(const Stretch& stretch) const {
    if (inExponentForm(stretch)) return exponentFormLines(stretch);
    const std::int64_t passes = sameCellsPasses(stretch);
    if (passes == 0) return {};
    return {passes, std::nullopt, stretch.capitalAfter(passes)};
}

// The size swings to and fro: the stretch is kept to the passes whose lines
// all cover the same cells, checked at the ends of each sign's passes
// (their sizes move one way).
template <class Stretch>
std::int64_t RunningLine::sameCellsPasses(const Stretch& stretch) const {
    const Cells cells = cellsAfter(stretch, 1);
    if (cellsAfter(stretch, 2) != cells) return 0;
    return lastPassWhere(2, stretch.passes + 1, [&](std::int64_t k) {
        return cellsAfter(stretch, k) == cells && cellsAfter(stretch, k - 1) == cells;
    });
}

// Below 10^15: a growing capital's last line covers those before it; a
// shrinking one's reach drops once on the way, and the last pass before
// that is taken.
StretchLines RunningLine::monotoneLines(const SteadyStretch& stretch) const {
    std::int64_t last = stretch.passes;
    if (stretch.evenMove + stretch.oddMove < 0) {
        const Cells first = cellsAfter(stretch, 1);
        if (cellsAfter(stretch, last) != first)
            last = lastPassWhere(1, last, [&](std::int64_t k) { return cellsAfter(stretch, k) == first; });
    }
    return {last, std::nullopt, stretch.capitalAfter(last)};
}

// In exponent form: the last line, and before it the last one that reaches
// further, when that lies among the 64 before. The lines' cells all run from
// the same cell to the end of the period, so of two lines one covers the
// other, the widest text's covers all, and this holds whichever way the
// sizes move.
template <class Stretch>
StretchLines RunningLine::exponentFormLines(const Stretch& stretch) const {
    const std::int64_t passes = stretch.passes;
    const Cells last = cellsAfter(stretch, passes);
    if (!last) return {};
    const Cells widest = cellsOfLength(kLongestCapital);
    if (!widest || widest->within(*last)) return {passes, std::nullopt, stretch.capitalAfter(passes)};
    for (std::int64_t k = passes - 1; k >= 1 && k >= passes - 64; --k) {
        const Cells cells = cellsAfter(stretch, k);
        if (!cells) return {};
        if (!cells->within(*last)) return {passes, stretch.capitalAfter(k), stretch.capitalAfter(passes)};
    }
    return {};
}

}  // namespace zins
