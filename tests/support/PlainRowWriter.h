// PlainRowWriter: the plain exact writer of a running row, the reference
// FrameRow is held against frame by frame. Either every row is written whole
// as it comes, or the latest row of each layout (the cells its texts cover,
// from their lengths) is kept, and the kept rows are written in their order
// at a frame: a later row of a layout overwrites every cell of an earlier
// one, whatever was written between. A row that does not stay on its three
// rows is written at once, after the kept ones.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "numbers/NumberFormat.h"
#include "screen/console/Console.h"
#include "screen/console/CursorRule.h"
#include "screen/console/FrameRow.h"

namespace zins::testing {

class PlainRowWriter {
public:
    enum class Mode { EveryRow, LatestOfEachLayout };

    PlainRowWriter(int row, int column, std::span<const FrameRow::Piece> pieces,
                   std::optional<FrameRow::Heading> heading, Mode mode)
        : row_(row), column_(column), pieces_(pieces.begin(), pieces.end()), heading_(heading), mode_(mode) {}

    void show(std::span<const float> figures) {
        std::vector<std::string> texts = textsOf(figures);
        if (mode_ == Mode::EveryRow) return write(texts);
        std::vector<int> lengths;
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            lengths.push_back(pieces_[i].kind == FrameRow::Piece::Kind::Zone ? kZonePiece
                                                                             : static_cast<int>(texts[i].size()));
        const std::optional<RowCells> cells = cellsWritten(row_, column_, lengths);
        if (!cells) {
            flush();
            return write(texts);
        }
        std::erase_if(kept_, [&cells](const Kept& kept) { return kept.cells == *cells; });
        kept_.push_back({std::move(texts), *cells});
    }
    void showFrameIfDue() {
        if (!frameDue()) return;
        flush();
        presentFrame();
    }
    void flush() {
        for (const Kept& kept : kept_) write(kept.texts);
        kept_.clear();
    }

private:
    struct Kept {
        std::vector<std::string> texts;
        RowCells cells;
    };

    // Each piece's text (empty for a pad).
    std::vector<std::string> textsOf(std::span<const float> figures) const {
        std::vector<std::string> texts;
        std::size_t figure = 0;
        for (const FrameRow::Piece& piece : pieces_) {
            switch (piece.kind) {
                case FrameRow::Piece::Kind::Text: texts.emplace_back(piece.text); break;
                case FrameRow::Piece::Kind::Figure:
                    texts.push_back(formatPlainFigure(figures[figure++], piece.significantDigits));
                    break;
                case FrameRow::Piece::Kind::WholePart:
                    texts.push_back(formatPlainFigure(truncateFigure(figures[figure++]), piece.significantDigits));
                    break;
                case FrameRow::Piece::Kind::Zone: texts.emplace_back(); break;
            }
        }
        return texts;
    }
    void write(const std::vector<std::string>& texts) const {
        if (heading_) {
            moveCursor(heading_->row, heading_->column);
            printText(heading_->text);
            endLine();
        }
        moveCursor(row_, column_);
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            if (pieces_[i].kind == FrameRow::Piece::Kind::Zone) {
                nextPrintZone();
            } else {
                printText(texts[i]);
            }
        }
        endLine();
    }

    int row_;
    int column_;
    std::vector<FrameRow::Piece> pieces_;
    std::optional<FrameRow::Heading> heading_;
    Mode mode_;
    std::vector<Kept> kept_;
};

}  // namespace zins::testing
