// The plans of zins-plan: the shortest text of a figure (whole numbers, and
// fractions as the loans' balances have them), and whole CSV plans in rows
// and bytes per second, without writing them anywhere.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/plan/LoanPlan.h"
#include "app/plan/SavingsPlan.h"
#include "app/plan/ShortestFigure.h"

namespace {

void shortestFigures(benchmark::State& state, const std::vector<float>& values) {
    char text[zins::kLongestFigureText];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zins::writeShortestFigure(values[i], '.', text));
        benchmark::ClobberMemory();
        i = (i + 1) % values.size();
    }
    state.SetItemsProcessed(state.iterations());
}

std::vector<float> fractions() {
    std::vector<float> values;
    for (int i = 0; i < 4096; ++i) values.push_back(632120.0f - static_cast<float>(i) * 1.37f + 0.123f);
    return values;
}

std::vector<float> wholes() {
    std::vector<float> values;
    for (int i = 1; i <= 4096; ++i) values.push_back(static_cast<float>(i * 37));
    return values;
}

void BM_shortestFigureFraction(benchmark::State& state) { shortestFigures(state, fractions()); }
void BM_shortestFigureWhole(benchmark::State& state) { shortestFigures(state, wholes()); }

template <class Plan, class Figures>
void wholePlan(benchmark::State& state, const Figures& figures) {
    std::int64_t rows = 0, bytes = 0;
    for (auto _ : state) {
        Plan plan(figures, zins::PlanFormat::Csv);
        std::string buffer;
        while (plan.appendLine(buffer)) {
            ++rows;
            if (buffer.size() > (1 << 16)) {
                bytes += static_cast<std::int64_t>(buffer.size());
                buffer.clear();
            }
        }
        bytes += static_cast<std::int64_t>(buffer.size());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(rows);
    state.SetBytesProcessed(bytes);
}

// 632120 EUR at 0.0012 % paying 1 EUR: 1,000,000 months with fractional figures.
void BM_loanPlanMillionMonths(benchmark::State& state) {
    zins::LoanCase loan;
    loan.debt = 632120;
    loan.ratePercent = 0.0012f;
    loan.payment = 1;
    loan.month = 1;
    loan.year = 2006;
    wholePlan<zins::LoanPlan>(state, loan);
}

// 1000 EUR at 0.001 % with 50 EUR a month: 1,000,000 passes.
void BM_savingsPlanMillionPasses(benchmark::State& state) {
    wholePlan<zins::SavingsPlan>(state, zins::SavingsCase{1000, 0.001f, 50, 1, 2000, 5, 85333});
}

BENCHMARK(BM_shortestFigureFraction);
BENCHMARK(BM_shortestFigureWhole);
BENCHMARK(BM_loanPlanMillionMonths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_savingsPlanMillionPasses)->Unit(benchmark::kMillisecond);

}  // namespace
