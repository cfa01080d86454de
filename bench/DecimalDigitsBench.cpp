// The decimal conversion in ns per call over the range of a figure: a
// moderate amount, subnormal and tiny floats, the largest float, and the
// ends of the 64-bit-significand range.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cstdint>

#include "numbers/DecimalDigits.h"
#include "numbers/FigureBits.h"
#include "numbers/NumberTypes.h"

namespace {

// Consecutive floats from a start, so that every call converts a new value.
void digitsOfFloats(benchmark::State& state, float start) {
    std::uint32_t bits = zins::bitsOfFigure(start);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zins::decimalDigitsOf(zins::wide(zins::figureOfBits(bits))));
        if (++bits == 0x7F800000u) bits = zins::bitsOfFigure(start);  // infinity: from the start again
    }
}
BENCHMARK_CAPTURE(digitsOfFloats, amount, 1234.5678f);
BENCHMARK_CAPTURE(digitsOfFloats, subnormal, 1.4e-45f);
BENCHMARK_CAPTURE(digitsOfFloats, tiny, 1e-30f);
BENCHMARK_CAPTURE(digitsOfFloats, huge, 3.0e38f);

// The same from the float's bits, without the way through Wide.
void digitsOfFigures(benchmark::State& state, float start) {
    std::uint32_t bits = zins::bitsOfFigure(start);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zins::decimalDigitsOfFigure(zins::figureOfBits(bits)));
        if (++bits == 0x7F800000u) bits = zins::bitsOfFigure(start);
    }
}
BENCHMARK_CAPTURE(digitsOfFigures, amount, 1234.5678f);
BENCHMARK_CAPTURE(digitsOfFigures, subnormal, 1.4e-45f);

// The same as one whole number, without the characters.
void significandOfFigures(benchmark::State& state, float start) {
    std::uint32_t bits = zins::bitsOfFigure(start);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zins::decimalSignificandOfFigure(zins::figureOfBits(bits)));
        if (++bits == 0x7F800000u) bits = zins::bitsOfFigure(start);
    }
}
BENCHMARK_CAPTURE(significandOfFigures, amount, 1234.5678f);
BENCHMARK_CAPTURE(significandOfFigures, subnormal, 1.4e-45f);

void digitsOfWideEnds(benchmark::State& state) {
    const zins::Wide values[] = {zins::wideLargest(), zins::wideSmallestSubnormal()};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(zins::decimalDigitsOf(values[i++ & 1]));
}
BENCHMARK(digitsOfWideEnds);

void exactDigitsOfFloats(benchmark::State& state) {
    std::uint32_t bits = zins::bitsOfFigure(1.4e-45f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(zins::exactDecimalDigitsOf(zins::wide(zins::figureOfBits(bits))));
        bits += 0x00400001u;
        if (bits >= 0x7F800000u) bits &= 0x007FFFFFu;
    }
}
BENCHMARK(exactDigitsOfFloats);

}  // namespace
