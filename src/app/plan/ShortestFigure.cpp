/*
 * Takes the text from writeShortestText and swaps its point for the plan's mark in place, one
 * character for another, so the length stays valid; shortestFigure wraps the result in a string.
 */
#include "app/plan/ShortestFigure.h"

#include <cmath>

namespace zins {

std::size_t writeShortestFigure(float value, char decimalMark, char* out) {
    // NaN's sign bit says nothing a user could read.
    const std::size_t length = writeShortestText(std::isnan(value) ? std::fabs(value) : value, out);
    if (decimalMark != '.') {
        for (std::size_t i = 0; i < length; ++i)
            if (out[i] == '.') out[i] = decimalMark;
    }
    return length;
}

std::string shortestFigure(float value, char decimalMark) {
    char text[kLongestFigureText];
    // The returned length alone decides how much of the buffer is copied.
    return std::string(text, writeShortestFigure(value, decimalMark, text));
}

}  // namespace zins
