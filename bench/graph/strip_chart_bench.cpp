// The chart's costs: painting with the whole history in view, whatever its length, and
// appending a point with its summary update.
#include <benchmark/benchmark.h>
#include <QImage>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "graph/chart_columns.h"
#include "graph/point_history.h"
#include "graph/strip_chart.h"

using namespace ombrax;

namespace {

constexpr qint64 kStart = 1'765'584'000'000;  // a day's midnight, UTC
constexpr qint64 kTickMs = 50;

// A chart at its design size holding `points` on both tracks, a point every 50 ms, shown whole
// and both tracks visible (the program hides the average's: this is the heavier case).
std::unique_ptr<StripChart> filled_chart(std::int64_t points) {
    auto chart = std::make_unique<StripChart>();
    chart->resize(chart->sizeHint());
    auto now = std::make_shared<qint64>(kStart);
    chart->set_clock([now] { return *now; });
    chart->set_y_top(40);
    chart->set_y_bottom(10);
    for (std::int64_t i = 0; i < points; ++i) {
        *now = kStart + i * kTickMs;
        // The same picture at every length: three slow waves across the history, and noise.
        const double phase =
            2 * std::numbers::pi * 3 * static_cast<double>(i) / static_cast<double>(points);
        const double value = 25.0 + 3.0 * std::sin(phase) + 0.0625 * (i % 5);
        chart->add_point(0, std::round(value * 32) / 32);
        chart->add_point(1, value);
    }
    chart->zoom_to_whole_history();
    return chart;
}

void paint(StripChart& chart, QImage& image) {
    chart.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_StripChartPaintWholeHistory(benchmark::State& state) {
    const auto chart = filled_chart(state.range(0));
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        paint(*chart, image);
    }
    state.counters["points_per_track"] = static_cast<double>(chart->point_count(0));
    state.counters["history_MiB"] = static_cast<double>(chart->history_bytes()) / (1 << 20);
}
BENCHMARK(BM_StripChartPaintWholeHistory)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(2'000'000)
    ->Unit(benchmark::kMillisecond);

// The running graph's frame: the default view at design size holding a minute of both tracks,
// the average's hidden as the window has it. Every frame is a whole repaint, as after a resize.
void BM_StripChartPaintMinute(benchmark::State& state) {
    const auto chart = filled_chart(60 * 1000 / kTickMs);
    chart->set_zoom_level(0);
    chart->select_track(1);
    chart->set_track_visible(false);
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        paint(*chart, image);
    }
}
BENCHMARK(BM_StripChartPaintMinute)->Unit(benchmark::kMicrosecond);

// paint(2e6) / paint(1e3), the two painted in turn within one run so that the machine's load
// weighs on both alike. It must stay below 2.
void BM_StripChartPaintRatio(benchmark::State& state) {
    const auto small = filled_chart(1'000);
    const auto large = filled_chart(2'000'000);
    QImage image(small->size(), QImage::Format_ARGB32_Premultiplied);
    using Clock = std::chrono::steady_clock;
    Clock::duration small_time{};
    Clock::duration large_time{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        paint(*small, image);
        const auto t1 = Clock::now();
        paint(*large, image);
        const auto t2 = Clock::now();
        small_time += t1 - t0;
        large_time += t2 - t1;
    }
    const auto n = static_cast<double>(state.iterations());
    const auto ms = [n](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / n;
    };
    state.counters["paint_1e3_ms"] = ms(small_time);
    state.counters["paint_2e6_ms"] = ms(large_time);
    state.counters["ratio_2e6_to_1e3"] = ms(large_time) / ms(small_time);
}
BENCHMARK(BM_StripChartPaintRatio)->Unit(benchmark::kMillisecond);

// The column summaries alone, for one track across the design plot's width.
void BM_SummariseColumns(benchmark::State& state) {
    PointHistory history;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        history.append(kStart + i * kTickMs, static_cast<float>(25.0 + std::sin(i / 20'000.0)));
    }
    const ColumnGrid grid{history.newest_time_ms() - history.oldest_time_ms() + 1, 256};
    const std::int64_t first = grid.column_of(history.oldest_time_ms());
    const std::uint64_t bucket = summary_bucket(history, grid, first, 256);
    std::vector<ColumnSummary> columns;
    for (auto _ : state) {
        summarise_columns(history, grid, first, 256, bucket, columns);
        benchmark::DoNotOptimize(columns.data());
    }
}
BENCHMARK(BM_SummariseColumns)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(2'000'000)
    ->Unit(benchmark::kMicrosecond);

// One append with its summary update, on a full history (the steady state: the oldest point
// goes, nothing is allocated).
void BM_PointHistoryAppend(benchmark::State& state) {
    PointHistory history;
    std::int64_t time = kStart;
    for (std::size_t i = 0; i < history.capacity(); ++i) {
        history.append(time += kTickMs, 25.0f);
    }
    float value = 20.0f;
    for (auto _ : state) {
        history.append(time += kTickMs, value);
        value = value > 30.0f ? 20.0f : value + 0.03125f;
    }
    benchmark::DoNotOptimize(history.size());
}
BENCHMARK(BM_PointHistoryAppend);

// The chart's add_point as the tick calls it: clock, history, summary and the repaint request.
void BM_StripChartAddPoint(benchmark::State& state) {
    StripChart chart;
    chart.resize(chart.sizeHint());
    qint64 now = kStart;
    chart.set_clock([&now] { return now; });
    double value = 20.0;
    for (auto _ : state) {
        now += kTickMs;
        chart.add_point(0, value);
        value = value > 30.0 ? 20.0 : value + 0.03125;
    }
    state.counters["history_MiB"] = static_cast<double>(chart.history_bytes()) / (1 << 20);
}
BENCHMARK(BM_StripChartAddPoint);

// What a day of both tracks holds: 24 hours at 20 points a second.
void BM_DayOfHistoryMemory(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const auto chart = filled_chart(24 * 60 * 60 * 20);
        state.counters["day_history_MiB"] = static_cast<double>(chart->history_bytes()) / (1 << 20);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DayOfHistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
