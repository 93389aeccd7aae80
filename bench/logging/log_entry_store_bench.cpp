// The figures of a range of a million entries: looked up in LogEntryStore against one pass of
// EntryFigures over the same range, in one run (the ratio is the figure).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "logging/entry_figures.h"
#include "logging/log_entry_store.h"

namespace {

constexpr std::size_t kEntries = 1'000'000;

const std::vector<ombrax::ReadEntry>& entries() {
    static const std::vector<ombrax::ReadEntry> made = [] {
        std::mt19937 random(3);
        std::uniform_int_distribution<int> noise(-100, 100);
        std::vector<ombrax::ReadEntry> list(kEntries);
        for (std::size_t index = 0; index < kEntries; ++index) {
            list[index].time_ms = static_cast<std::int64_t>(index) * 50;
            list[index].temperature = (25'000 + noise(random)) / 1000.0;
        }
        return list;
    }();
    return made;
}

void RangeLookup(benchmark::State& state) {
    ombrax::LogEntryStore ranges;
    for (const ombrax::ReadEntry& entry : entries()) {
        ranges.append(entry);
    }
    std::mt19937 random(5);
    std::uniform_int_distribution<std::size_t> at(0, kEntries);
    for (auto _ : state) {
        std::size_t a = at(random);
        std::size_t b = at(random);
        benchmark::DoNotOptimize(ranges.of(std::min(a, b), std::max(a, b)));
    }
}
BENCHMARK(RangeLookup);

void OnePassOverTheWhole(benchmark::State& state) {
    for (auto _ : state) {
        ombrax::EntryFigures figures;
        for (const ombrax::ReadEntry& entry : entries()) {
            figures.add(entry);
        }
        benchmark::DoNotOptimize(figures);
    }
}
BENCHMARK(OnePassOverTheWhole)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
