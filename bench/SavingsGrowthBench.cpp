// The savings growth schedule in passes per second, headless: the whole
// schedule with its running line on the screen, beside the same passes
// without any output, and a period of 100,000,000 months whose capital
// settles (the passes after it are left out).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "savings/SavingsGrowth.h"
#include "screen/io/ActiveDevice.h"
#include "screen/console/Console.h"
#include "screen/device/headless/HeadlessDevice.h"

namespace {

using zins::SavingsCase;
using W = zins::Wide;

// 1000 EUR at 0.001 % from 1/2000 to 5/85333: 1,000,000 passes, and every
// one changes the capital. With 50 EUR a month the whole-number capital on
// the running line changes every month too; with 0.01 EUR only every
// hundredth month or so, and the line is written only then.
constexpr SavingsCase kNewLineEveryPass = {1000, 0.001f, 50, 1, 2000, 5, 85333};
constexpr SavingsCase kNeverSettles = {1000, 0.001f, 0.01f, 1, 2000, 5, 85333};
// 1000 EUR at 3.75 % with 50 EUR a month from 1/2000 to 5/8335333:
// 100,000,000 passes; the capital is infinite after some 26,000 of them.
constexpr SavingsCase kSettles = {1000, 3.75f, 50, 1, 2000, 5, 8335333};

struct HeadlessScreen {
    zins::HeadlessDevice device;
    HeadlessScreen() {
        zins::attachDevice(&device);
        zins::setGraphicsScreen();
    }
    ~HeadlessScreen() { zins::attachDevice(nullptr); }
};

void growWithRunningLine(benchmark::State& state, const SavingsCase& figures) {
    HeadlessScreen screen;
    std::int64_t passes = 0;
    for (auto _ : state) {
        SavingsCase savings = figures;
        zins::growSavings(savings);
        benchmark::DoNotOptimize(savings.capital);
        passes += static_cast<std::int64_t>(std::trunc(savings.totalMonths));
    }
    state.counters["passes/s"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
}

void growNewLineEveryPass(benchmark::State& state) { growWithRunningLine(state, kNewLineEveryPass); }
BENCHMARK(growNewLineEveryPass)->Unit(benchmark::kMillisecond);

void growNeverSettling(benchmark::State& state) { growWithRunningLine(state, kNeverSettles); }
BENCHMARK(growNeverSettling)->Unit(benchmark::kMillisecond);

void growSettling100MillionMonths(benchmark::State& state) { growWithRunningLine(state, kSettles); }
BENCHMARK(growSettling100MillionMonths)->Unit(benchmark::kMillisecond);

// The same 1,000,000 passes (0.01 EUR a month), arithmetic only.
void passesWithoutOutput(benchmark::State& state) {
    std::int64_t passes = 0;
    for (auto _ : state) {
        SavingsCase s = kNeverSettles;
        s.capital = static_cast<float>((W(s.ratePercent) / 100 / 12 + 1) * W(s.initialCapital));
        for (int pass = 0; pass < 1'000'000; ++pass) {
            s.capital = static_cast<float>((W(s.ratePercent) / 100 / 12 + 1) * (W(s.deposit) + W(s.capital)));
            benchmark::DoNotOptimize(s.capital);
        }
        passes += 1'000'000;
    }
    state.counters["passes/s"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
}
BENCHMARK(passesWithoutOutput)->Unit(benchmark::kMillisecond);

}  // namespace
