// RunningRow: console text that a long computation rewrites in place once a
// step, such as the running row of a schedule.
//
// Each rewrite starts at a cell (start) and is written as numbered pieces:
// texts and numbers in the plain format (through printText, with its fit
// rule) and print-zone pads (nextPrintZone). A piece that starts where the
// same piece started the time before and has the same text is not written
// again; the cursor moves past it instead. That leaves the screen as writing
// it would: within one rewrite the cursor only moves forward, so nothing
// written after a piece the time before, nor before it this time, reaches the
// piece's cells, and they still hold its text. A number whose value is the
// one it had the time before is not formatted again either.
//
// The caller owns the promise behind this: between two rewrites nothing else
// writes into the row's cells, and the colour stays; between the pieces of a
// rewrite nothing moves the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numbers/NumberTypes.h"
#include "screen/console/Console.h"

namespace zins {

class RunningRow {
public:
    static constexpr int kMostPieces = 12;

    // The cursor to row, column, where the pieces that follow begin.
    void start(int row, int column);
    // Piece number piece (0 .. kMostPieces - 1) is text.
    void text(int piece, std::string_view text);
    // Piece number piece is formatPlain(value, significantDigits).
    void number(int piece, Wide value, int significantDigits);
    // The same for a stored figure, with formatPlainFigure.
    void figure(int piece, float value, int significantDigits);
    // Piece number piece pads to the next print zone (or ends the line).
    void zone(int piece);

private:
    struct Piece {
        bool known = false;
        CursorPosition start;
        CursorPosition end;
        std::string text;
        bool hasValue = false;  // text is the plain format of value with digits
        Wide value = 0;
        int digits = 0;
    };
    Piece& piece(int number);
    // Whether piece can be left as it stands: same start, same text, and
    // nowhere near row 30's scrolling.
    bool unchanged(const Piece& piece, std::string_view text) const;
    // After writing piece from at_ with text: where it ended.
    void written(Piece& piece, std::string_view text);
    void skip(const Piece& piece);
    // The piece's own text once more (its value is unchanged).
    void again(Piece& piece);
    static bool sameValue(const Piece& piece, Wide value, int significantDigits);
    static void rememberValue(Piece& piece, Wide value, int significantDigits);

    CursorPosition at_;  // where the next piece starts
    std::array<Piece, kMostPieces> pieces_{};
};

}  // namespace zins
