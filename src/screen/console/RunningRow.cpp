#include "screen/console/RunningRow.h"

#include "numbers/NumberFormat.h"

namespace zins {

void RunningRow::start(int row, int column) {
    moveCursor(row, column);
    at_ = {row, column, false};
}

RunningRow::Piece& RunningRow::piece(int number) { return pieces_[static_cast<std::size_t>(number)]; }

bool RunningRow::unchanged(const Piece& piece, std::string_view text) const {
    // A piece that reached row 30 may have scrolled the screen, and a pending
    // wrap cannot be restored by moving the cursor: such pieces are written.
    return piece.known && piece.start.row < kConsoleRows && piece.end.row < kConsoleRows && piece.start == at_ &&
           piece.text == text;
}

void RunningRow::written(Piece& piece, std::string_view text) {
    piece.known = true;
    piece.start = at_;
    // The position is asked only after writing: the console works it out.
    piece.end = cursorPosition();
    if (piece.text.data() != text.data()) piece.text.assign(text);
    at_ = piece.end;
}

void RunningRow::skip(const Piece& piece) {
    moveCursor(piece.end.row, piece.end.column);
    at_ = piece.end;
}

void RunningRow::text(int number, std::string_view text) {
    Piece& p = piece(number);
    p.hasValue = false;
    if (unchanged(p, text)) return skip(p);
    printText(text);
    written(p, text);
}

void RunningRow::again(Piece& p) {
    if (unchanged(p, p.text)) return skip(p);
    printText(p.text);
    written(p, p.text);
}

bool RunningRow::sameValue(const Piece& piece, Wide value, int significantDigits) {
    // Equal values have equal texts (0 and -0 both " 0 "); NaN is never equal
    // and is formatted each time.
    return piece.known && piece.hasValue && piece.digits == significantDigits && piece.value == value;
}

void RunningRow::rememberValue(Piece& piece, Wide value, int significantDigits) {
    piece.hasValue = true;
    piece.value = value;
    piece.digits = significantDigits;
}

void RunningRow::number(int number, Wide value, int significantDigits) {
    Piece& p = piece(number);
    if (sameValue(p, value, significantDigits)) return again(p);
    text(number, formatPlain(value, significantDigits));
    rememberValue(p, value, significantDigits);
}

void RunningRow::figure(int number, float value, int significantDigits) {
    Piece& p = piece(number);
    if (sameValue(p, wide(value), significantDigits)) return again(p);
    text(number, formatPlainFigure(value, significantDigits));
    rememberValue(p, wide(value), significantDigits);
}

void RunningRow::zone(int number) {
    // A pad depends on nothing but where it starts.
    Piece& p = piece(number);
    if (unchanged(p, {})) return skip(p);
    nextPrintZone();
    written(p, {});
}

}  // namespace zins
