/*
 * Joins the pieces of a summary sentence into one line of text. Layout pieces are skipped, words
 * are trimmed, figures are written in the plan's format, and a flag carried from piece to piece
 * decides where a blank goes.
 */
#include "app/plan/PlanSentence.h"

#include "numbers/NumberFormat.h"

namespace zins {

std::string planPreciseAmount(Wide amount, PlanFormat format) {
    std::string text = formatPlain(amount, 15);
    // Drops a leading blank if there is one; a text starting with a minus keeps its first
    // character.
    text = text.substr(text[0] == ' ' ? 1 : 0);
    text.pop_back();  // the blank behind the number
    if (format == PlanFormat::Csv) {
        for (char& c : text) if (c == '.') c = ',';
    }
    return text;
}

std::string planSentence(const SummarySentence& sentence, PlanFormat format) {
    std::string line;
    bool closeToPrevious = true;  // nothing before the first piece
    for (const SentencePiece& piece : sentence.pieces()) {
        std::string text;
        bool close = false;
        switch (piece.kind) {
        case SentencePiece::Kind::RowStart:
        case SentencePiece::Kind::RowEnd:
            continue;
        case SentencePiece::Kind::Words: {
            const std::size_t first = piece.words.find_first_not_of(' ');
            const std::size_t last = piece.words.find_last_not_of(' ');
            if (first != std::string_view::npos) text = piece.words.substr(first, last + 1 - first);
            break;
        }
        case SentencePiece::Kind::DateFigure:
            close = true;
            text = planAmount(piece.figure, format);
            break;
        case SentencePiece::Kind::Figure:
        case SentencePiece::Kind::WholeFigure:
            text = planAmount(piece.figure, format);
            break;
        case SentencePiece::Kind::Amount:
            text = planPreciseAmount(piece.amount, format);
            break;
        }
        // A date figure takes no blank on either side: the words "am 1.", figure 3, ".", figure
        // 2027 and "." become "am 1.3.2027.".
        if (!closeToPrevious && !close) line += ' ';
        line += text;
        closeToPrevious = close;
    }
    return line;
}

}  // namespace zins
