#include "numbers/FigureLength.h"

#include <algorithm>
#include <optional>

namespace zins {

int FigureLength::exactLength(float value) const {
    return plainFigureLength(values_ == PlainValues::WholePart ? truncateFigure(value) : value, digits_);
}

PlainLengthRun FigureLength::lengthAndRun(float value) const {
    // Beyond 7 digits a float seldom shares its run with another: not worth
    // the digits it takes to find.
    if (values_ != PlainValues::Figure || digits_ > 7) return {exactLength(value), std::nullopt};
    return plainLengthRun(value, digits_);
}

int FigureLength::lengthOf(float value) const {
    // A figure whose exact length is known already, as a period that stays,
    // or one in the band learnt last where that band has one length.
    if (exact_ && bits_ == bitsOfFigure(value) && range_.shortest == range_.longest) return range_.shortest;
    if (band_.lengths.shortest == band_.lengths.longest && inBand(std::fabs(value))) return band_.lengths.shortest;
    return exactLength(value);
}

void FigureLength::learnExact(float value, const PlainLengthRun& exact) {
    exact_ = true;
    bits_ = bitsOfFigure(value);
    range_ = {exact.length, exact.length};
    steady_ = {};
    if (!exact.sameLength) return;
    steady_ = *exact.sameLength;
    if (hasBand_) {
        steady_.low = std::max(steady_.low, band_.magnitudes.low);
        steady_.high = std::min(steady_.high, band_.magnitudes.high);
    }
}

bool FigureLength::narrow(float value, const PlainLengthRun& exact) {
    if (!hasBand_ || settlingLength_ == 0 || exact.length < settlingLength_) return false;
    learnExact(value, exact);
    range_ = {settlingLength_, band_.lengths.longest};
    exactInBand_ = true;
    return true;
}

bool FigureLength::learn(float value) {
    const LengthRange before = range_;
    const float magnitude = std::fabs(value);
    if (exactInBand_ && band_.magnitudes.contains(magnitude)) {
        // Still in the band that left the row in doubt: long enough for the
        // lengths that settle it, or exact again.
        const PlainLengthRun exact = lengthAndRun(value);
        if (!narrow(value, exact)) learnExact(value, exact);
        return range_ != before;
    }
    if (!inBand(magnitude)) {
        const std::optional<PlainLengthBand> band = plainLengthBand(value, digits_, values_);
        hasBand_ = band.has_value();
        if (band) band_ = *band;
    }
    exactInBand_ = false;
    if (hasBand_) {
        backToBand();
    } else {
        learnExact(value, lengthAndRun(value));
    }
    return range_ != before;
}

void FigureLength::makeExact(float value, int settlingLength) {
    const PlainLengthRun exact = lengthAndRun(value);
    if (spansBand()) {
        settlingLength_ = settlingLength;
        if (narrow(value, exact)) return;
    }
    learnExact(value, exact);
    exactInBand_ = hasBand_;
}

void FigureLength::backToBand() {
    exact_ = false;
    range_ = band_.lengths;
    steady_ = band_.magnitudes;
    exactInBand_ = false;
}

}  // namespace zins
