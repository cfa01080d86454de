// FigureLength: what a running row knows of the length of one figure's plain
// text without making it. Learnt from the figures it is shown with: the band
// of magnitudes the figure was met in last, with the lengths its texts may
// have there, and, where the row needs more, the exact length of one figure
// with the magnitudes about it that share that length. Asked every step:
// most steps it answers from one interval of magnitudes.
#pragma once

#include <cmath>
#include <cstdint>

#include "numbers/FigureBits.h"
#include "numbers/NumberFormat.h"

namespace zins {

class FigureLength {
public:
    FigureLength() = default;
    // The text of the figure (or of its whole part) with significantDigits digits.
    FigureLength(int significantDigits, PlainValues values) : digits_(significantDigits), values_(values) {}

    // The lengths the text may have, by what is known now ({0, 0} before the
    // first figure).
    LengthRange range() const { return range_; }
    // The band learnt last: whether there is one, its magnitudes, its lengths.
    bool hasBand() const { return hasBand_; }
    bool inBand(float magnitude) const { return hasBand_ && band_.magnitudes.contains(magnitude); }
    const PlainLengthBand& band() const { return band_; }
    // Whether the range is the band's whole range (and so may settle it).
    bool spansBand() const { return hasBand_ && range_ == band_.lengths; }

    // Whether the value's text keeps the length known: in the band the range
    // comes from, or the figure of the exact length or in that length's run.
    bool unchanged(float value) const {
        return steady_.contains(std::fabs(value)) || (exact_ && bitsOfFigure(value) == bits_);
    }
    // The value's text's length: from what is known where it tells, else exact.
    int lengthOf(float value) const;
    // The exact length and, where worth finding, the magnitudes about the
    // value's whose texts have it.
    int exactLength(float value) const;
    PlainLengthRun lengthAndRun(float value) const;

    // The range anew for a value whose length is not unchanged: from its
    // band, or exact; whether the range changed.
    bool learn(float value);
    // Exact for the value, where a row in doubt needs it; where the band's
    // range spans its lengths and the value's text is at least
    // settlingLength long, the band's lengths from that on (0: none such).
    void makeExact(float value, int settlingLength);
    // Back to the band's lengths, exact ones forgotten.
    void backToBand();

private:
    void learnExact(float value, const PlainLengthRun& exact);
    // The band's lengths from settlingLength_ on, where the value's text is
    // at least that long; whether it is.
    bool narrow(float value, const PlainLengthRun& exact);

    int digits_ = 7;
    PlainValues values_ = PlainValues::Figure;
    LengthRange range_;
    // Where range_ comes from the band: its magnitudes; where exact: those
    // of the exact length's run (within the band, if any; none: empty).
    MagnitudeInterval steady_;
    bool exact_ = false;         // range_ is exact for the figure of bits_
    std::uint32_t bits_ = 0;
    bool exactInBand_ = false;   // exact because the band left the row in doubt
    int settlingLength_ = 0;     // see makeExact
    bool hasBand_ = false;
    PlainLengthBand band_;
};

}  // namespace zins
