#include "screen/console/FrameRow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numbers/FigureBits.h"
#include "numbers/NumberFormat.h"

namespace zins {

namespace {

// Whether a finite figure is a whole number, from its bits: none of its
// significand's bits lie below the binary point.
bool isWholeFigure(float value) {
    const std::uint32_t bits = bitsOfFigure(value);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    if (exponent >= 23) return exponent != 128;
    if (exponent < 0) return (bits << 1) == 0;
    return (bits & ((std::uint32_t{1} << (23 - exponent)) - 1)) == 0;
}

constexpr std::uint32_t kMagnitudeBits = 0x7FFFFFFFu;

}  // namespace

FrameRow::FrameRow(int row, int column, std::span<const Piece> pieces, std::optional<Heading> heading)
    : row_(row), column_(column), pieces_(pieces.begin(), pieces.end()), heading_(heading) {
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const Piece::Kind kind = pieces_[i].kind;
        if (kind == Piece::Kind::Figure || kind == Piece::Kind::WholePart) {
            lengths_[figurePieces_.size()] = FigureLength(
                pieces_[i].significantDigits, kind == Piece::Kind::WholePart ? PlainValues::WholePart : PlainValues::Figure);
            figurePieces_.push_back(i);
        }
    }
    kept_.reserve(kMostKept);
    held_.rows.resize(HeldRows::kMost);
    settling_.lengths.resize(HeldRows::kMost);
    settling_.shown.reserve(HeldRows::kMost);
}

std::optional<RowCells> FrameRow::cellsFromRanges(const Ranges& figureRanges) const {
    const auto ranges = pieceRanges(figureRanges);
    return cellsWritten(row_, column_, std::span(ranges).first(pieces_.size()));
}

std::array<LengthRange, RunningRow::kMostPieces> FrameRow::pieceRanges(const Ranges& figureRanges) const {
    std::array<LengthRange, RunningRow::kMostPieces> ranges{};
    std::size_t figure = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        const Piece& piece = pieces_[i];
        if (piece.kind == Piece::Kind::Zone) {
            ranges[i] = {kZonePiece, kZonePiece};
        } else if (piece.kind == Piece::Kind::Text) {
            const auto length = static_cast<int>(piece.text.size());
            ranges[i] = {length, length};
        } else {
            ranges[i] = figureRanges[figure++];
        }
    }
    return ranges;
}

const FrameRow::Layout& FrameRow::layoutFor(const Ranges& ranges) const {
    // The ranges as one number, five bits a length (every length the plain
    // format gives is below 32), so that a look-up compares one word; 0
    // where a length does not fit, and the ranges themselves are compared.
    std::uint64_t key = 1;
    for (std::size_t f = 0; f < figurePieces_.size() && key != 0; ++f) {
        const LengthRange& range = ranges[f];
        const bool fits = range.shortest >= 0 && range.shortest < 32 && range.longest >= 0 && range.longest < 32;
        key = fits ? key << 10 | static_cast<std::uint64_t>(range.shortest) << 5 | static_cast<std::uint64_t>(range.longest) : 0;
    }
    Layout& layout = cache_.layouts[((key * 0x9E3779B97F4A7C15u) >> 32) % LayoutCache::kLayouts];
    if (!layout.known || layout.key != key || (key == 0 && layout.ranges != ranges)) {
        layout.known = true;
        layout.key = key;
        layout.ranges = ranges;
        layout.cells = cellsFromRanges(ranges);
        layout.inDoubt = !layout.cells && std::any_of(ranges.begin(), ranges.end(), [](const LengthRange& r) {
            return r.shortest != r.longest;
        });
    }
    return layout;
}

FrameRow::Ranges FrameRow::currentRanges() const {
    Ranges ranges{};
    for (std::size_t f = 0; f < figurePieces_.size(); ++f) ranges[f] = lengths_[f].range();
    return ranges;
}

const FrameRow::Layout& FrameRow::layoutOfRanges() const { return layoutFor(currentRanges()); }

int FrameRow::settlingLengthOf(std::size_t figure) const {
    const LengthRange band = lengths_[figure].band().lengths;
    Ranges ranges = currentRanges();
    for (int from = band.shortest + 1; from <= band.longest; ++from) {
        ranges[figure] = {from, band.longest};
        if (layoutFor(ranges).cells) return from;
    }
    return 0;
}

void FrameRow::settleLayout(std::span<const float> figures) {
    // Where the bands leave the cells in doubt, this row's figures decide:
    // made exact from the last one back, until the cells are settled. A
    // figure whose text is sure to be long enough that the band's longer
    // lengths settle the cells keeps those lengths, with no exact one.
    for (std::size_t f = figurePieces_.size(); f-- > 0 && layoutOfRanges().inDoubt;) {
        FigureLength& length = lengths_[f];
        if (length.range().shortest == length.range().longest) continue;
        length.makeExact(figures[f], length.spansBand() ? settlingLengthOf(f) : 0);
    }
    // Other lengths may still cover the same cells: the rows stay alike.
    const std::optional<RowCells> cells = layoutOfRanges().cells;
    if (!layout_.known || cells != layout_.cells) ++layout_.number;
    layout_.cells = cells;
    layout_.known = true;
}

const std::optional<RowCells>& FrameRow::widestOf(const Ranges& ranges) {
    for (const Widest& widest : cache_.widest)
        if (widest.known && widest.ranges == ranges) return widest.cells;
    Widest& widest = cache_.widest[cache_.nextWidest++ % cache_.widest.size()];
    widest.known = true;
    widest.ranges = ranges;
    widest.cells = everyCellOf(ranges);
    return widest.cells;
}

std::optional<RowCells> FrameRow::everyCellOf(const Ranges& ranges) const {
    const auto pieces = pieceRanges(ranges);
    return cellsOfEveryLength(row_, column_, std::span(pieces).first(pieces_.size()));
}

const std::array<bool, FrameRow::kMostFigures>& FrameRow::idleFiguresOf(const Ranges& ranges) {
    for (const Idle& idle : cache_.idle)
        if (idle.known && idle.ranges == ranges) return idle.idle;
    Idle& idle = cache_.idle[cache_.nextIdle++ % cache_.idle.size()];
    idle.known = true;
    idle.ranges = ranges;
    // Uncached: the single lengths tried here would push out the widest
    // cells that settling asks for again.
    const std::optional<RowCells> all = everyCellOf(ranges);
    for (std::size_t f = 0; f < figurePieces_.size(); ++f) {
        idle.idle[f] = false;
        if (!all || ranges[f].shortest == ranges[f].longest) continue;
        Ranges one = ranges;
        bool same = true;
        for (int length = ranges[f].shortest; length <= ranges[f].longest && same; ++length) {
            one[f] = {length, length};
            same = everyCellOf(one) == all;
        }
        idle.idle[f] = same;
    }
    return idle.idle;
}

bool FrameRow::startHolding(std::span<const float> figures) {
    if (!withinBands(figures)) return false;
    Ranges ranges{};
    for (std::size_t f = 0; f < figurePieces_.size(); ++f) ranges[f] = lengths_[f].band().lengths;
    const Layout& layout = layoutFor(ranges);
    if (!layout.inDoubt) {
        // The bands settle the cells: every figure goes back to its band,
        // exact lengths worked out because of others' doubts included. The
        // cells are those of any lengths in the bands, so the layout stays.
        for (std::size_t f = 0; f < figurePieces_.size(); ++f) lengths_[f].backToBand();
        return false;
    }
    const std::optional<RowCells>& widest = widestOf(ranges);
    if (!widest) return false;
    held_.reach = *widest;
    for (std::size_t f = 0; f < figurePieces_.size(); ++f) held_.bands[f] = lengths_[f].band().magnitudes;
    return holdWithinBands(figures);
}

int FrameRow::heldLength(std::size_t figure, float value) {
    // Months next to each other often share a run of one length.
    SameLength& run = settling_.runs[figure];
    if (run.magnitudes.contains(std::fabs(value))) return run.length;
    const PlainLengthRun exact = lengths_[figure].lengthAndRun(value);
    // The sign takes its place either way: one magnitude, one length.
    const float magnitude = std::fabs(value);
    run = {exact.sameLength.value_or(MagnitudeInterval{magnitude, nextMagnitudeUp(magnitude)}), exact.length};
    return exact.length;
}

std::optional<RowCells> FrameRow::heldCells(std::size_t row) {
    Ranges lengths{};
    for (std::size_t f = 0; f < figurePieces_.size(); ++f) {
        const LengthRange& range = settling_.ranges[f];
        int length = range.shortest;
        if (settling_.lengthsStored[f]) {
            length = settling_.lengths[row][f];
        } else if (range.shortest != range.longest) {
            length = heldLength(f, held_.rows[row][f]);
        }
        lengths[f] = {length, length};
    }
    return layoutFor(lengths).cells;
}

std::optional<RowCells> FrameRow::reachOfSteadyFigures() {
    bool narrower = false;
    for (std::size_t f = 0; f < figurePieces_.size(); ++f) {
        const PlainLengthBand& band = lengths_[f].band();
        if (band.lengths.shortest == band.lengths.longest) continue;
        if (oneMagnitude(f)) {
            const int length = heldLength(f, held_.rows[0][f]);
            settling_.ranges[f] = {length, length};
            narrower = true;
            continue;
        }
        if (band.wholeLength == 0) continue;
        bool whole = true;
        for (std::size_t i = 0; i < held_.count && whole; ++i) whole = isWholeFigure(held_.rows[i][f]);
        if (!whole) continue;
        settling_.ranges[f] = {band.wholeLength, band.wholeLength};
        narrower = true;
    }
    if (!narrower) return std::nullopt;
    return widestOf(settling_.ranges);
}

bool FrameRow::oneMagnitude(std::size_t figure) const {
    const std::uint32_t first = bitsOfFigure(held_.rows[0][figure]) & kMagnitudeBits;
    for (std::size_t i = 1; i < held_.count; ++i)
        if ((bitsOfFigure(held_.rows[i][figure]) & kMagnitudeBits) != first) return false;
    return true;
}

std::size_t FrameRow::changesOfMagnitude(std::size_t figure) const {
    std::size_t changes = 0;
    std::uint32_t before = bitsOfFigure(held_.rows[0][figure]) & kMagnitudeBits;
    for (std::size_t i = 1; i < held_.count; ++i) {
        const std::uint32_t now = bitsOfFigure(held_.rows[i][figure]) & kMagnitudeBits;
        changes += now != before ? 1 : 0;
        before = now;
    }
    return changes;
}

void FrameRow::narrowToExactRanges(RowCells& reach, const RowCells& covered) {
    // The figures in doubt, those whose magnitude changes least often first
    // (each change may cost an exact length), then those of the fewest lengths.
    // Those whose lengths cannot narrow the reach are left to the rows the
    // scan still reaches.
    std::array<std::size_t, kMostFigures> order{};
    std::array<std::size_t, kMostFigures> changes{};
    const std::array<bool, kMostFigures> idle = idleFiguresOf(settling_.ranges);
    std::size_t inDoubt = 0;
    for (std::size_t f = 0; f < figurePieces_.size(); ++f) {
        if (settling_.ranges[f].shortest == settling_.ranges[f].longest) continue;
        changes[f] = changesOfMagnitude(f);
        order[inDoubt++] = f;
    }
    const auto spread = [this](std::size_t f) { return settling_.ranges[f].longest - settling_.ranges[f].shortest; };
    std::stable_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(inDoubt),
                     [&spread, &changes, &idle](std::size_t a, std::size_t b) {
                         if (idle[a] != idle[b]) return idle[b];
                         return changes[a] != changes[b] ? changes[a] < changes[b] : spread(a) < spread(b);
                     });
    for (std::size_t k = 0; k < inDoubt && !idle[order[k]]; ++k) {
        const std::size_t f = order[k];
        LengthRange held{std::numeric_limits<int>::max(), 0};
        for (std::size_t i = 0; i < held_.count; ++i) {
            const int length = heldLength(f, held_.rows[i][f]);
            settling_.lengths[i][f] = static_cast<std::uint8_t>(length);
            held = {std::min(held.shortest, length), std::max(held.longest, length)};
        }
        settling_.lengthsStored[f] = true;
        settling_.ranges[f] = held;
        if (const std::optional<RowCells>& cells = widestOf(settling_.ranges)) reach = *cells;
        if (reach.within(covered)) return;
    }
}

void FrameRow::settleHeld() {
    // From the newest row back: the cells the rows after each one cover,
    // until they cover every cell an older row can reach.
    RowCells covered;
    RowCells reach = held_.reach;
    for (std::size_t f = 0; f < figurePieces_.size(); ++f) {
        settling_.ranges[f] = lengths_[f].band().lengths;
        settling_.lengthsStored[f] = false;
    }
    std::vector<std::pair<std::size_t, RowCells>>& shown = settling_.shown;
    shown.clear();
    for (std::size_t i = held_.count, examined = 0; i-- > 0 && !reach.within(covered); ++examined) {
        if (examined == kRowsBeforeSteadyFigures) {
            if (const std::optional<RowCells> steady = reachOfSteadyFigures()) reach = *steady;
            if (reach.within(covered)) break;
        }
        if (examined == kRowsBeforeExactRanges) {
            narrowToExactRanges(reach, covered);
            if (reach.within(covered)) break;
        }
        const std::optional<RowCells> cells = heldCells(i);
        if (!cells) {
            // Not to be: the widest cells came from every length of the
            // bands. Should it happen, every row is written, in its order.
            writeKept();
            for (std::size_t j = 0; j < held_.count; ++j) write(held_.rows[j]);
            held_.count = 0;
            layout_.known = false;
            return;
        }
        if (cells->within(covered)) continue;
        covered.add(*cells);
        shown.push_back({i, *cells});
    }
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [&covered](const Kept& kept) { return kept.cells.within(covered); }),
                kept_.end());
    for (std::size_t k = shown.size(); k-- > 0;) {
        if (kept_.size() == kMostKept) writeKept();
        Kept& kept = kept_.emplace_back();
        kept.figures = held_.rows[shown[k].first];
        kept.cells = shown[k].second;
        kept.layout = layout_.number;
    }
    held_.count = 0;
    // The next row is laid out afresh, and replaces none of these.
    ++layout_.number;
    layout_.known = false;
}

void FrameRow::showChanged(std::span<const float> figures) {
    if (startHolding(figures)) return;
    bool changed = !layout_.known;
    for (std::size_t f = 0; f < figurePieces_.size(); ++f)
        if (!lengths_[f].unchanged(figures[f]) && lengths_[f].learn(figures[f])) changed = true;
    if (changed) settleLayout(figures);

    // The figures go straight to where they are kept.
    const auto keep = [&figures, count = figurePieces_.size()](Figures& kept) {
        std::copy(figures.begin(), figures.begin() + static_cast<std::ptrdiff_t>(count), kept.begin());
    };
    if (!layout_.cells) {
        writeRows();
        Figures now{};
        keep(now);
        write(now);
        return;
    }
    // The same layout covers the same cells: the row before is covered.
    if (!kept_.empty() && kept_.back().layout == layout_.number) {
        keep(kept_.back().figures);
        return;
    }
    // Every row kept before that this one covers is dropped, not only those
    // at the end: what the rows between write there, this one overwrites.
    // (Two layouts in turn, neither covering the other, keep two rows, not 64.)
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                               [this](const Kept& kept) { return kept.cells.within(*layout_.cells); }),
                kept_.end());
    if (kept_.size() == kMostKept) writeRows();
    Kept& kept = kept_.emplace_back();
    kept.cells = *layout_.cells;
    kept.layout = layout_.number;
    keep(kept.figures);
}

void FrameRow::showFrame() {
    writeRows();
    presentFrame();
}

void FrameRow::flush() {
    writeRows();
    frameCheck_.handBack();
}

void FrameRow::writeRows() {
    if (held_.count != 0) settleHeld();
    writeKept();
}

void FrameRow::writeKept() {
    for (const Kept& kept : kept_) write(kept.figures);
    kept_.clear();
}

void FrameRow::write(const Figures& figures) {
    int number = 0;
    if (heading_) {
        writer_.start(heading_->row, heading_->column);
        writer_.text(number++, heading_->text);
        endLine();
    }
    writer_.start(row_, column_);
    std::size_t figure = 0;
    for (const Piece& piece : pieces_) {
        switch (piece.kind) {
            case Piece::Kind::Text: writer_.text(number, piece.text); break;
            case Piece::Kind::Figure: writer_.figure(number, figures[figure++], piece.significantDigits); break;
            case Piece::Kind::WholePart:
                writer_.figure(number, truncateFigure(figures[figure++]), piece.significantDigits);
                break;
            case Piece::Kind::Zone: writer_.zone(number); break;
        }
        ++number;
    }
    endLine();
}

}  // namespace zins
