// CursorRule: where the console's text cursor goes, as a rule over lengths.
//
// Owns the grid's size, the print zones, printText's fit rule and
// nextPrintZone's pads, which the console follows when it writes, and the
// same walk over lengths alone: the cells a row of texts and pads of given
// lengths covers, worked out without writing it. The running rows lay out
// rows they may never write by it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "numbers/NumberFormat.h"

namespace zins {

inline constexpr int kConsoleRows = 30;
inline constexpr int kConsoleColumns = 80;

// The print zones: 14 columns wide, starting at columns 1, 15, 29, 43, 57.
inline constexpr int kPrintZoneColumns = 14;

// The blanks nextPrintZone writes from a column (1..80, 81 after the row's
// last cell): up to the next zone start, a whole zone from a zone start.
// Nothing where no whole zone would follow on the row: nextPrintZone ends
// the line instead.
constexpr std::optional<int> printZonePadding(int column) {
    const int c0 = column - 1;
    const int n = kPrintZoneColumns - c0 % kPrintZoneColumns;
    if (c0 + n + kPrintZoneColumns >= kConsoleColumns) return std::nullopt;
    return n;
}

// printText's fit rule: whether a text of this length is written from the
// column on (true), or from column 1 of the next row, since it fits on a
// row but not into the rest of this one. A text longer than a row starts
// where it stands and wraps.
constexpr bool fitsOnTheRow(int column, int length) {
    return length > kConsoleColumns || column + length - 1 <= kConsoleColumns;
}

// A set of cells in three consecutive console rows.
struct RowCells {
    std::array<std::uint64_t, 4> bits{};  // cell (r, c) of the three rows: bit 80 r + c - 1

    bool within(const RowCells& other) const {
        for (std::size_t i = 0; i < bits.size(); ++i)
            if ((bits[i] & ~other.bits[i]) != 0) return false;
        return true;
    }
    void add(int rowOffset, int column) {
        const auto bit = static_cast<std::size_t>(rowOffset * kConsoleColumns + column - 1);
        bits[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    void add(const RowCells& other) {
        for (std::size_t i = 0; i < bits.size(); ++i) bits[i] |= other.bits[i];
    }
    bool operator==(const RowCells&) const = default;
};

// A pad piece among the lengths of cellsWritten; in a LengthRange (the
// lengths a text piece may have) it is {kZonePiece, kZonePiece}.
inline constexpr int kZonePiece = -1;


// The cells that writing from row, column covers with pieces of the given
// lengths, followed by a line end: what printText and nextPrintZone would
// write. Nothing when the writing would leave the three rows from row on or
// reach row 30, where the screen may scroll; with ranges of lengths, nothing
// too where the cells differ between lengths of the ranges.
std::optional<RowCells> cellsWritten(int row, int column, std::span<const LengthRange> pieces);
std::optional<RowCells> cellsWritten(int row, int column, std::span<const int> lengths);

// Every cell that some choice of lengths in the ranges covers; nothing where
// some choice would leave the three rows or reach row 30.
std::optional<RowCells> cellsOfEveryLength(int row, int column, std::span<const LengthRange> pieces);

}  // namespace zins
