// The log viewer's chart: a frame while the whole log is panned, at 100,000 and at 2,000,000
// entries (each column draws its entries' extremes from the log's blocks, so the ratio is the
// figure: near 1); and the figures of a stretch in view as the panel asks for them.
#include <benchmark/benchmark.h>
#include <QImage>

#include <cmath>
#include <memory>

#include "logging/log_entry_store.h"
#include "review/log_chart.h"
#include "review/log_review.h"

using namespace ombrax;

namespace {

constexpr std::int64_t kStart = 1'798'880'400'000;

struct ChartedLog {
    explicit ChartedLog(std::int64_t entries) {
        entries_.reserve(static_cast<std::size_t>(entries));
        for (std::int64_t index = 0; index < entries; ++index) {
            ReadEntry entry;
            entry.time_ms = kStart + index * 50;  // 20 Hz
            entry.temperature = std::round((25.0 +
                                            3.0 * std::sin(static_cast<double>(index) /
                                                           static_cast<double>(entries) * 18.85) +
                                            0.0625 * static_cast<double>(index % 5)) *
                                           32.0) /
                                32.0;
            entries_.append(entry);
        }
        review = std::make_unique<LogReview>(entries_);
        chart = std::make_unique<LogChart>(*review);
        chart->resize(1100, 480);
        // Nine tenths of the log in view, so that a pan moves it.
        const LogReview::Span whole = review->view();
        review->show({whole.first_ms, whole.first_ms + whole.length_ms() * 9 / 10});
    }
    LogEntryStore entries_;
    std::unique_ptr<LogReview> review;
    std::unique_ptr<LogChart> chart;
};

void PanFrame(benchmark::State& state) {
    ChartedLog log(state.range(0));
    QImage image(log.chart->size(), QImage::Format_RGB32);
    std::int64_t step = log.review->view().length_ms() / 200;
    for (auto _ : state) {
        if (log.review->view().last_ms >= log.entries_.instant_ms(log.entries_.size() - 1) ||
            log.review->view().first_ms <= log.entries_.instant_ms(0)) {
            step = -step;
        }
        log.review->pan(step);
        log.chart->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["entries"] = static_cast<double>(state.range(0));
}
BENCHMARK(PanFrame)->Arg(100'000)->Arg(2'000'000)->Unit(benchmark::kMillisecond);

void FiguresInView(benchmark::State& state) {
    ChartedLog log(state.range(0));
    for (auto _ : state) {
        log.review->pan(log.review->view().length_ms() / 997);
        benchmark::DoNotOptimize(log.review->figures());
    }
}
BENCHMARK(FiguresInView)->Arg(2'000'000);

}  // namespace
