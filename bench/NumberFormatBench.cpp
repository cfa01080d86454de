// The number formats in ns per call, for the values the schedules print most:
// whole numbers, single-precision amounts, and a general value that takes the
// slow exact conversion.
#include <benchmark/benchmark.h>

#include "numbers/NumberFormat.h"
#include "numbers/NumberParse.h"

namespace {

void plainWholeNumber(benchmark::State& state) {
    zins::Wide value = 9547;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zins::formatPlain(value, 15));
        value += 1;
    }
}
BENCHMARK(plainWholeNumber);

void plainFloatAmount(benchmark::State& state) {
    float value = 50.01f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zins::formatPlain(zins::wide(value), 7));
        value += 50.01f;
    }
}
BENCHMARK(plainFloatAmount);

void plainHugeValue(benchmark::State& state) {
    const zins::Wide value = zins::textToNumber("3.4E38");  // the Wide nearest 3.4 x 10^38
    for (auto _ : state) benchmark::DoNotOptimize(zins::formatPlain(value, 7));
}
BENCHMARK(plainHugeValue);

void maskedRate(benchmark::State& state) {
    const zins::Wide value = zins::wide(5.25f);
    for (auto _ : state) benchmark::DoNotOptimize(zins::formatMasked(" ##.## %", value));
}
BENCHMARK(maskedRate);

}  // namespace
