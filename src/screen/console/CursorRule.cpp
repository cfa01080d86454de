#include "screen/console/CursorRule.h"

#include <vector>

namespace zins {

namespace {

// The console's cursor over the cells of three rows from firstRow, moving as
// printText and nextPrintZone move it: a text's cells one after the other,
// wrapping after column 80, a pad's blanks up to where it ends. false once
// it would write outside the three rows or on row 30, where the screen may
// scroll.
struct CellCursor {
    int firstRow;
    int r;
    int c;
    RowCells& cells;

    bool cell() {
        if (r - firstRow > 2 || r >= kConsoleRows) return false;
        cells.add(r - firstRow, c);
        return true;
    }
    void lineEnd() {
        c = 1;
        ++r;
    }
    // The cells of a text of this length from the cursor on, the row full or not.
    bool text(int length) {
        for (int i = 0; i < length; ++i) {
            if (!cell()) return false;
            if (c < kConsoleColumns) {
                ++c;
            } else {
                lineEnd();
            }
        }
        return true;
    }
    bool padTo(int end) {
        for (; c < end; ++c)
            if (!cell()) return false;
        return true;
    }
};

}  // namespace

std::optional<RowCells> cellsWritten(int row, int column, std::span<const LengthRange> pieces) {
    RowCells cells;
    CellCursor cursor{row, row, column, cells};
    int spread = 0;  // the cursor stands somewhere from c to c + spread on row r
    for (const LengthRange& piece : pieces) {
        if (piece.shortest == kZonePiece) {
            // From anywhere in the spread the pad must end at the same
            // place; the text or the pad covers every cell up to it.
            const std::optional<int> near = printZonePadding(cursor.c);
            const std::optional<int> far = printZonePadding(cursor.c + spread);
            if (!near || !far) {
                if (near || far || spread > 0) return std::nullopt;
                cursor.lineEnd();
                continue;
            }
            const int end = cursor.c + *near;
            if (cursor.c + spread + *far != end) return std::nullopt;
            if (!cursor.padTo(end)) return std::nullopt;
            spread = 0;
            continue;
        }
        if (spread > 0) return std::nullopt;  // a text after a text of unsettled length
        if (fitsOnTheRow(cursor.c, piece.shortest) != fitsOnTheRow(cursor.c, piece.longest)) return std::nullopt;
        if (!fitsOnTheRow(cursor.c, piece.shortest)) cursor.lineEnd();
        // An unsettled end stays inside its row, short of the last cell.
        if (piece.longest > piece.shortest && cursor.c + piece.longest - 1 >= kConsoleColumns) return std::nullopt;
        if (!cursor.text(piece.shortest)) return std::nullopt;
        spread = piece.longest - piece.shortest;
    }
    if (spread > 0 || cursor.r >= kConsoleRows) return std::nullopt;
    return cells;
}

std::optional<RowCells> cellsOfEveryLength(int row, int column, std::span<const LengthRange> pieces) {
    // Where the cursor may stand before each piece: a row of three (or the
    // one after them) and a column.
    using Places = std::array<bool, 4 * (kConsoleColumns + 1)>;
    Places places{}, next{};
    const auto place = [row](int r, int c) { return static_cast<std::size_t>((r - row) * (kConsoleColumns + 1) + c); };
    places[place(row, column)] = true;
    RowCells cells;
    for (const LengthRange& piece : pieces) {
        next.fill(false);
        for (std::size_t at = 0; at < places.size(); ++at) {
            if (!places[at]) continue;
            const int r = row + static_cast<int>(at) / (kConsoleColumns + 1);
            const int c = static_cast<int>(at) % (kConsoleColumns + 1);
            const bool zone = piece.shortest == kZonePiece;
            for (int length = piece.shortest; length <= piece.longest; ++length) {
                CellCursor cursor{row, r, c, cells};
                if (zone) {
                    const std::optional<int> pad = printZonePadding(c);
                    if (!pad) {
                        cursor.lineEnd();
                    } else if (!cursor.padTo(c + *pad)) {
                        return std::nullopt;
                    }
                } else {
                    if (!fitsOnTheRow(c, length)) cursor.lineEnd();
                    if (!cursor.text(length)) return std::nullopt;
                }
                if (cursor.r - row > 3 || cursor.r >= kConsoleRows) return std::nullopt;
                next[place(cursor.r, cursor.c)] = true;
            }
        }
        places.swap(next);
    }
    return cells;
}

std::optional<RowCells> cellsWritten(int row, int column, std::span<const int> lengths) {
    // Rows of up to 16 pieces without the heap: the schedules ask this often.
    std::array<LengthRange, 16> few{};
    std::vector<LengthRange> many;
    const std::span<LengthRange> pieces =
        lengths.size() <= few.size() ? std::span(few).first(lengths.size()) : (many.resize(lengths.size()), std::span(many));
    for (std::size_t i = 0; i < lengths.size(); ++i) pieces[i] = {lengths[i], lengths[i]};
    return cellsWritten(row, column, std::span<const LengthRange>(pieces));
}

}  // namespace zins
