/*
 * Builds a summary sentence as an ordered list of pieces and writes it to the console. Each
 * chained call appends one piece through add and fills only the fields its kind uses.
 * printSentence then walks the list and picks the console call by kind, so the order of the calls
 * is the order on the screen.
 */
#include "shell/SummarySentence.h"

#include "screen/NumberPrint.h"
#include "screen/console/Console.h"
#include "screen/device/CodePage437.h"

namespace zins {

// The reference points into the vector and holds only until the next add, which may move the
// pieces; callers fill it at once.
SentencePiece& SummarySentence::add(SentencePiece::Kind kind) {
    pieces_.emplace_back().kind = kind;
    return pieces_.back();
}

SummarySentence& SummarySentence::addFigure(SentencePiece::Kind kind, float value) {
    add(kind).figure = value;
    return *this;
}

SummarySentence& SummarySentence::rowStart(int row, int column) {
    SentencePiece& piece = add(SentencePiece::Kind::RowStart);
    piece.row = row;
    piece.column = column;
    return *this;
}

// Only the view is stored, so its characters must outlive the sentence's last use: a literal does,
// a temporary string does not.
SummarySentence& SummarySentence::words(std::string_view words) {
    add(SentencePiece::Kind::Words).words = words;
    return *this;
}

SummarySentence& SummarySentence::figure(float value) { return addFigure(SentencePiece::Kind::Figure, value); }

SummarySentence& SummarySentence::dateFigure(float value) { return addFigure(SentencePiece::Kind::DateFigure, value); }

SummarySentence& SummarySentence::wholeFigure(float value) { return addFigure(SentencePiece::Kind::WholeFigure, value); }

// Stays Wide because a float has 24 significant bits: 16777217 would come back as 16777216.
SummarySentence& SummarySentence::amount(Wide value) {
    add(SentencePiece::Kind::Amount).amount = value;
    return *this;
}

SummarySentence& SummarySentence::rowEnd() {
    add(SentencePiece::Kind::RowEnd);
    return *this;
}

void printSentence(const SummarySentence& sentence) {
    for (const SentencePiece& piece : sentence.pieces()) {
        switch (piece.kind) {
        case SentencePiece::Kind::RowStart:
            moveCursor(piece.row, piece.column);
            break;
        case SentencePiece::Kind::Words:
            printText(cp437(piece.words));
            break;
        // Both kinds print alike here; the float is widened only at this point.
        case SentencePiece::Kind::Figure:
        case SentencePiece::Kind::DateFigure:
            printNumber(wide(piece.figure));
            break;
        case SentencePiece::Kind::WholeFigure:
            printPreciseNumber(wide(piece.figure));
            break;
        case SentencePiece::Kind::Amount:
            printPreciseNumber(piece.amount);
            break;
        case SentencePiece::Kind::RowEnd:
            endLine();
            break;
        }
    }
}

}  // namespace zins
