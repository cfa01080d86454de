// FigureLength: what a running row learns of a figure's text length holds
// for every figure it then takes as unchanged, whatever it learnt it from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "numbers/FigureBits.h"
#include "numbers/FigureLength.h"
#include "numbers/NumberFormat.h"

namespace zins {
namespace {

int textLength(float value, int digits, PlainValues values) {
    return static_cast<int>(formatPlainFigure(values == PlainValues::WholePart ? truncateFigure(value) : value, digits).size());
}

// Figures that walk by small factors (their lengths change within a band,
// or with every trailing zero), now and then jump to any float, and are
// taught as a row writer teaches them: learnt when not unchanged, made exact
// (with or without a settling length) or sent back to the band now and then.
// Every figure taken as unchanged has a length in the range, the range holds
// the length of the figure it was learnt from, and lengthOf is exact.
TEST(FigureLength, WhatItKnowsHoldsForEveryFigureItTakesAsUnchanged) {
    struct Case {
        int digits;
        PlainValues values;
        float start;
        float step;  // the walk's factor less 1
    };
    const Case cases[] = {
        {15, PlainValues::WholePart, 3.4e38f, -1e-6f},  {15, PlainValues::WholePart, 1234567.0f, 3e-7f},
        {7, PlainValues::Figure, 1.4e-45f, 0},          {7, PlainValues::Figure, 0.1f, 1e-3f},
        {7, PlainValues::Figure, 475911.5f, 1e-6f},     {15, PlainValues::Figure, 1e-30f, -2e-4f},
        {7, PlainValues::WholePart, 99999.0f, 1e-5f},   {2, PlainValues::Figure, 123.0f, 1e-2f},
    };
    std::mt19937 random(3107);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.digits) + " digits from " + std::to_string(c.start));
        FigureLength length(c.digits, c.values);
        float value = c.start;
        int unchanged = 0;
        for (int step = 1; step <= 100000; ++step) {
            if (random() % 1000 == 0) {
                value = figureOfBits(static_cast<std::uint32_t>(random()));
            } else {
                // A subnormal walk adds units; the others multiply.
                value = c.step == 0 ? value + 1.4e-45f : static_cast<float>(value * (1 + static_cast<double>(c.step)));
            }
            const int exact = textLength(value, c.digits, c.values);
            ASSERT_EQ(length.lengthOf(value), exact) << value;
            if (length.unchanged(value)) {
                ++unchanged;
                ASSERT_GE(exact, length.range().shortest) << value;
                ASSERT_LE(exact, length.range().longest) << value;
                continue;
            }
            length.learn(value);
            if (random() % 4 == 0 && length.range().shortest != length.range().longest) {
                const int settling = length.spansBand() ? length.band().lengths.shortest + static_cast<int>(random() % 3) : 0;
                length.makeExact(value, settling);
            } else if (random() % 16 == 0 && length.hasBand() && length.inBand(std::fabs(value))) {
                length.backToBand();
            }
            ASSERT_GE(exact, length.range().shortest) << value;
            ASSERT_LE(exact, length.range().longest) << value;
        }
        EXPECT_GT(unchanged, 50000);
    }
}

}  // namespace
}  // namespace zins
