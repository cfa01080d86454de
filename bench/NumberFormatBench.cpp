// The number formats in ns per call, for the values the schedules print most:
// whole numbers, single-precision amounts, and a general value that takes the
// slow exact conversion.
#include <benchmark/benchmark.h>

#include "screen/NumberFormat.h"

namespace {

void plainWholeNumber(benchmark::State& state) {
    long double value = 9547;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zins::formatPlain(value, 15));
        value += 1;
    }
}
BENCHMARK(plainWholeNumber);

void plainFloatAmount(benchmark::State& state) {
    float value = 50.01f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zins::formatPlain(static_cast<long double>(value), 7));
        value += 50.01f;
    }
}
BENCHMARK(plainFloatAmount);

void plainHugeValue(benchmark::State& state) {
    const long double value = 3.4e38L;
    for (auto _ : state) benchmark::DoNotOptimize(zins::formatPlain(value, 7));
}
BENCHMARK(plainHugeValue);

void maskedRate(benchmark::State& state) {
    const long double value = 5.25f;
    for (auto _ : state) benchmark::DoNotOptimize(zins::formatMasked(" ##.## %", value));
}
BENCHMARK(maskedRate);

}  // namespace
