// SummarySentence: a calculator's summary sentences as a list of pieces
// (where a screen row starts, words, figures, where a row ends), made once by
// the calculator and written by two hands: the screen in the program's own
// spacing (printSentence), the plans as one line of text.
#pragma once

#include <string_view>
#include <vector>

#include "numbers/NumberTypes.h"

namespace zins {

struct SentencePiece {
    enum class Kind {
        RowStart,     // the cursor to row, column
        Words,        // words, UTF-8, with the blanks the screen shows at their ends
        Figure,       // a stored figure in the plain format (printNumber)
        DateFigure,   // the same, the day or month of a date: a plan sets no blank beside it
        WholeFigure,  // a stored whole figure with all its digits (printPreciseNumber)
        Amount,       // an amount worked out in Wide, with all its digits (printPreciseNumber)
        RowEnd,       // endLine
    };
    Kind kind = Kind::Words;
    std::string_view words{};
    float figure = 0;
    Wide amount = 0;
    int row = 0;
    int column = 0;
};

// The pieces in the order the sentences say them.
class SummarySentence {
public:
    SummarySentence& rowStart(int row, int column);
    SummarySentence& words(std::string_view words);
    SummarySentence& figure(float value);
    SummarySentence& dateFigure(float value);
    SummarySentence& wholeFigure(float value);
    SummarySentence& amount(Wide value);
    SummarySentence& rowEnd();

    const std::vector<SentencePiece>& pieces() const { return pieces_; }

private:
    SentencePiece& add(SentencePiece::Kind kind);
    SummarySentence& addFigure(SentencePiece::Kind kind, float value);

    std::vector<SentencePiece> pieces_;
};

// Writes the sentence through the console, words in code page 437.
void printSentence(const SummarySentence& sentence);

}  // namespace zins
