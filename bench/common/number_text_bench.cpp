// The number texts run on every refresh, gauge update and log line.
#include <benchmark/benchmark.h>

#include "common/number_text.h"

namespace ombrax {

namespace {

void BM_PaddedNumberText(benchmark::State& state) {
    float value = -55.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(padded_number_text(value));
        value = value > 150.0f ? -55.0f : value + 0.03125f;
    }
}
BENCHMARK(BM_PaddedNumberText);

void BM_NumberValue(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(number_value(" 25.062"));
    }
}
BENCHMARK(BM_NumberValue);

}  // namespace

}  // namespace ombrax
