// FrameRow: the running row of a schedule, shown once a step but written
// only when a frame is shown or the schedule ends, so that the steps cost
// their arithmetic and little more.
//
// A row is a fixed list of pieces from one cell on: texts, figures in the
// plain format (as they are, or their whole parts), and print-zone pads,
// followed by a line end; a heading written before it may go with it. The
// screen it leaves is the one that writing every step's row gives. A row
// left unwritten matters only in cells that no later row covers, and the
// cells a row covers follow from the lengths of its texts: so of the rows
// not yet written, a row is dropped once a later one covers all its cells,
// and those left are written in their order at the next frame. The lengths
// are known without the texts from bands of magnitudes (plainLengthBand):
// within its band a figure's text may change its length without moving
// anything a zone pad after it reaches. Only a row whose cells those bands
// leave in doubt has its lengths worked out from its figures; a row that
// would not stay on its three rows (or reaches row 30, where the screen may
// scroll) is written at once. Rows in doubt whose figures keep to their
// bands are held back and worked out together, the newest first, so that
// the older ones the newer cover need no lengths at all, and a figure of one
// magnitude in all of them needs one length.
//
// FrameRow keeps and schedules the rows and asks two others: the cells of a
// row of lengths come from the console's cursor rule (CursorRule.h), what is
// known of each figure's length from FigureLength (numbers/FigureLength.h).
// tests/support/PlainRowWriter.h is the plain writer it is held against.
//
// The caller owns the same promise as for RunningRow: between two rows
// nothing else writes into the row's cells, and the colour stays.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "numbers/FigureLength.h"
#include "numbers/NumberFormat.h"
#include "screen/console/Console.h"
#include "screen/console/CursorRule.h"
#include "screen/console/RunningRow.h"

namespace zins {

class FrameRow {
public:
    static constexpr int kMostFigures = 6;

    struct Piece {
        enum class Kind { Text, Figure, WholePart, Zone } kind = Kind::Zone;
        std::string_view text = {};  // of a Text piece
        int significantDigits = 0;   // of a Figure or WholePart piece
    };
    static constexpr Piece text(std::string_view text) { return {Piece::Kind::Text, text, 0}; }
    // The figure in the plain format with significantDigits digits.
    static constexpr Piece figure(int significantDigits) { return {Piece::Kind::Figure, {}, significantDigits}; }
    // The same of truncateFigure of the figure.
    static constexpr Piece wholePart(int significantDigits) { return {Piece::Kind::WholePart, {}, significantDigits}; }
    static constexpr Piece zone() { return {Piece::Kind::Zone, {}, 0}; }

    // A text written at its place before each row (in the cells of no row).
    struct Heading {
        int row = 1;
        int column = 1;
        std::string_view text;
    };

    FrameRow(int row, int column, std::span<const Piece> pieces, std::optional<Heading> heading = std::nullopt);

    // One step's row: the figures of its Figure and WholePart pieces in
    // order, as many as the pieces. Inline, with the tests of most steps:
    // the schedules call it every step.
    void show(std::span<const float> figures) {
        if (held_.count != 0) {
            if (holdWithinBands(figures)) return;
            settleHeld();
        }
        // Most steps: every length as before, so the row covers the cells of
        // the row before, which it replaces.
        if (!kept_.empty() && kept_.back().layout == layout_.number && lengthsUnchanged(figures)) {
            std::copy(figures.begin(), figures.end(), kept_.back().figures.begin());
            return;
        }
        showChanged(figures);
    }
    // Where a frame is due (asked once a call): the rows left are written and
    // the screen is presented.
    void showFrameIfDue() {
        if (frameCheck_.due()) showFrame();
    }
    // For a loop of steps: the next steps, up to most, whose showFrameIfDue
    // is sure to do nothing, counted as done; those the loop does not run go
    // back with giveBackFrameChecks (FrameCheck::takeQuiet).
    std::uint32_t takeQuietFrameChecks(std::uint32_t most) { return frameCheck_.takeQuiet(most); }
    void giveBackFrameChecks(std::uint32_t steps) { frameCheck_.giveBack(steps); }
    // Writes the rows not written yet, once the steps are done; the device
    // has every frame check counted then (FrameCheck::handBack).
    void flush();

private:
    using Figures = std::array<float, kMostFigures>;
    using Ranges = std::array<LengthRange, kMostFigures>;

    // The cells of rows of the ranges of lengths: from the ranges where they
    // settle them (inDoubt false), else worked out for each row's figures.
    struct Layout {
        bool known = false;
        std::uint64_t key = 0;  // see layoutFor
        Ranges ranges{};
        bool inDoubt = false;
        std::optional<RowCells> cells;
    };
    // Of ranges in doubt: whether every choice of lengths in them stays on
    // the three rows, and then the cells of them all together. Kept apart
    // from the layouts, which the held rows' exact lengths keep replacing.
    struct Widest {
        bool known = false;
        Ranges ranges{};
        std::optional<RowCells> cells;
    };
    // Of ranges in doubt: the figures whose exact lengths cannot narrow the
    // cells every choice of lengths in them reaches (those cells are the
    // same at every single length of the figure's range).
    struct Idle {
        bool known = false;
        Ranges ranges{};
        std::array<bool, kMostFigures> idle{};
    };
    // Layouts worked out before, by their ranges, and the last few widest
    // and idle figures.
    struct LayoutCache {
        static constexpr std::size_t kLayouts = 64;
        std::array<Layout, kLayouts> layouts{};
        std::array<Widest, 4> widest{};
        std::size_t nextWidest = 0;
        std::array<Idle, 4> idle{};
        std::size_t nextIdle = 0;
    };
    // The layout of the rows shown now: their cells (nothing where such a
    // row does not stay on its three rows), numbered anew at each change.
    struct CurrentLayout {
        bool known = false;
        std::optional<RowCells> cells;
        unsigned number = 0;
    };
    // A row not written yet, with the cells it covers and its layout's number.
    struct Kept {
        Figures figures{};
        RowCells cells;
        unsigned layout = 0;
    };
    // Rows whose figures all stay in bands that leave the cells in doubt
    // (a figure's text may be shorter or longer by a few digits and with it
    // the row's end, as the interest's 15 digits are from month to month)
    // are held back with no length worked out. When they are settled, the
    // newest first, a row whose cells the rows after it cover together is
    // dropped, and once those cover every cell any row of the bands can
    // reach, so is every older one: most of the held rows never have their
    // lengths worked out.
    struct HeldRows {
        static constexpr std::size_t kMost = 1024;
        std::vector<Figures> rows;  // kMost of them, on the heap: a FrameRow lives on the stack
        std::size_t count = 0;
        // The bands of the held rows' figures (the bands of lengths_, which
        // stay as they are while rows are held).
        std::array<MagnitudeInterval, kMostFigures> bands{};
        RowCells reach;  // every cell a held row can reach
    };
    // The run of one length met last for a held figure while settling
    // (where the figure has no runs worked out, its magnitude alone).
    struct SameLength {
        MagnitudeInterval magnitudes;
        int length = 0;
    };
    // While the held rows settle: each figure's lengths in the held rows (its
    // band's, a whole figure's one, or the exact ones' range), the exact
    // lengths of a figure where they are stored, and the rows that show.
    struct Settling {
        Ranges ranges{};
        std::array<bool, kMostFigures> lengthsStored{};
        std::vector<std::array<std::uint8_t, kMostFigures>> lengths;  // HeldRows::kMost of them
        std::array<SameLength, kMostFigures> runs{};
        std::vector<std::pair<std::size_t, RowCells>> shown;  // the held rows kept, newest first, and their cells
    };

    // The layout of ranges, kept or worked out; of the ranges known now.
    const Layout& layoutFor(const Ranges& ranges) const;
    const Layout& layoutOfRanges() const;
    Ranges currentRanges() const;

    // Whether every figure's text keeps the length lengths_ know of.
    bool lengthsUnchanged(std::span<const float> figures) const {
#pragma GCC unroll 6
        for (std::size_t f = 0; f < figures.size(); ++f)
            if (!lengths_[f].unchanged(figures[f])) return false;
        return true;
    }
    void showChanged(std::span<const float> figures);

    // Starts holding rows with this one, where its bands allow; where the
    // bands settle the cells instead, every figure goes back to its band.
    bool startHolding(std::span<const float> figures);
    // Every figure inside the band learnt last for it.
    bool withinBands(std::span<const float> figures) const {
        for (std::size_t f = 0; f < figurePieces_.size(); ++f)
            if (!lengths_[f].inBand(std::fabs(figures[f]))) return false;
        return true;
    }
    // Holds the row where every figure keeps to the held rows' bands.
    bool holdWithinBands(std::span<const float> figures) {
#pragma GCC unroll 6
        for (std::size_t f = 0; f < figures.size(); ++f)
            if (!held_.bands[f].contains(std::fabs(figures[f]))) return false;
        std::copy(figures.begin(), figures.end(), held_.rows[held_.count].begin());
        if (++held_.count == HeldRows::kMost) settleHeld();
        return true;
    }
    // The held rows that show join the kept ones, in their order.
    void settleHeld();
    // Where the newest held rows have not yet covered every cell a held row
    // can reach, after this many: a whole figure cannot have every length
    // of its band (a month count of 6 digits is never 123456.7), a figure of
    // one magnitude in every held row has one length (an interest summed
    // that no longer grows), and with those lengths the reach may shrink.
    static constexpr std::size_t kRowsBeforeSteadyFigures = 8;
    // Every cell a held row can reach with those lengths (which settling
    // then gives those figures); nothing where no figure is whole or of one
    // magnitude in every held row.
    std::optional<RowCells> reachOfSteadyFigures();
    // Where the reach is still not covered after this many rows: the
    // lengths of one figure in doubt after another, in every held row, kept
    // for the rows still to settle; the reach of the ranges they span may
    // shrink (an amount paid of 0.1 a month never shows 7 digits before
    // month 1,000,000). Costs no more than settling every row would; the
    // figures whose magnitude changes least often go first, as their
    // lengths cost one a change; those whose lengths cannot narrow the
    // reach (a month count whose every length ends before the same zone)
    // are left out.
    static constexpr std::size_t kRowsBeforeExactRanges = 64;
    void narrowToExactRanges(RowCells& reach, const RowCells& covered);
    // Whether a figure has one magnitude in every held row; how often it
    // changes from one held row to the next.
    bool oneMagnitude(std::size_t figure) const;
    std::size_t changesOfMagnitude(std::size_t figure) const;
    // A held figure's exact length, from the run of one length met last.
    int heldLength(std::size_t figure, float value);
    // The cells held row number row covers: its figures' exact lengths where
    // their settling ranges have more than one.
    std::optional<RowCells> heldCells(std::size_t row);
    // Every cell a row of figures in bands of these ranges can reach
    // (cellsOfEveryLength), kept for the last few ranges asked.
    const std::optional<RowCells>& widestOf(const Ranges& ranges);
    std::optional<RowCells> everyCellOf(const Ranges& ranges) const;  // the same, worked out each time
    // The figures of these ranges whose lengths cannot narrow their widest
    // cells, kept for the last few ranges asked.
    const std::array<bool, kMostFigures>& idleFiguresOf(const Ranges& ranges);
    // The shortest length from which on the figure's band, with the other
    // ranges as they are, settles the cells; 0 where none does.
    int settlingLengthOf(std::size_t figure) const;
    // The cells of the row from the ranges known, made exact where in doubt.
    void settleLayout(std::span<const float> figures);
    std::optional<RowCells> cellsFromRanges(const Ranges& ranges) const;
    // The ranges of every piece: the figures' as given, the texts' and zones' own.
    std::array<LengthRange, RunningRow::kMostPieces> pieceRanges(const Ranges& figureRanges) const;
    void write(const Figures& figures);
    void writeKept();
    // The rows not written yet (flush without handing the frame checks back).
    void writeRows();
    void showFrame();

    static constexpr std::size_t kMostKept = 64;

    int row_;
    int column_;
    std::vector<Piece> pieces_;
    std::vector<std::size_t> figurePieces_;  // the piece of each figure
    std::optional<Heading> heading_;
    std::array<FigureLength, kMostFigures> lengths_{};  // of each figure
    mutable LayoutCache cache_;
    CurrentLayout layout_;
    std::vector<Kept> kept_;
    HeldRows held_;
    Settling settling_;
    RunningRow writer_;
    FrameCheck frameCheck_;
};

}  // namespace zins
