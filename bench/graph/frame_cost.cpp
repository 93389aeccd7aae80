// The live chart's cost per frame without an X server: our strip chart and its QCustomPlot peer
// (bench/graph/live_plot_peer.h) of the same size and data, each fed a minute of
// ticks (a temperature and its moving average every 50 ms of a simulated clock) and painted
// after every tick, on the offscreen platform. CPU time per tick from getrusage, in alternating
// rounds in one process, so that both meet the same machine.
//   QT_QPA_PLATFORM=offscreen frame_cost [rounds] [ticks]   (defaults 5 and 1200)
#include <sys/resource.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/graph/live_plot_peer.h"
#include "graph/strip_chart.h"

using namespace ombrax;

namespace {

constexpr qint64 kTickMs = 50;
constexpr qint64 kStartMs = 1'797'238'800'000;  // 2026-12-14 09:00 UTC

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts a widget's paints, to show that every tick was painted.
class PaintCounter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }
    int paints = 0;
};

struct Cost {
    double us_per_tick = 0;
    int paints = 0;
};

// CPU microseconds per tick over `ticks` ticks of `tick`, each followed by the paint it asks for.
Cost per_tick(QWidget& widget, int ticks, const std::function<void()>& tick) {
    for (int i = 0; i < 100; ++i) {  // warm-up: caches, shaped texts
        tick();
        QCoreApplication::processEvents();
    }
    PaintCounter counter;
    widget.installEventFilter(&counter);
    const double before = cpu_seconds();
    for (int i = 0; i < ticks; ++i) {
        tick();
        QCoreApplication::processEvents();
    }
    return {(cpu_seconds() - before) * 1e6 / ticks, counter.paints};
}

Cost ours(int ticks) {
    qint64 now = kStartMs;
    StripChart chart;
    chart.set_clock([&now] { return now; });
    chart.set_y_top(40);
    chart.set_y_bottom(10);
    chart.resize(345, 297);
    chart.show();
    LiveReadings readings;
    return per_tick(chart, ticks, [&] {
        now += kTickMs;
        const auto [value, mean] = readings.next(static_cast<double>(now) / 1000.0);
        chart.add_point(0, value);
        chart.add_point(1, mean);
    });
}

Cost peer(int ticks) {
    qint64 now = kStartMs;
    QCustomPlot plot;
    LivePlotPeer peer(plot);
    plot.show();
    LiveReadings readings;
    return per_tick(plot, ticks, [&] {
        now += kTickMs;
        const double seconds = static_cast<double>(now) / 1000.0;
        const auto [value, mean] = readings.next(seconds);
        peer.add(seconds, value, mean);
    });
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int ticks = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1200;
    std::vector<double> ratios;
    for (int round = 1; round <= rounds; ++round) {
        const Cost a = ours(ticks);
        const Cost b = peer(ticks);
        ratios.push_back(a.us_per_tick / b.us_per_tick);
        std::printf(
            "round %d: ours %.1f us a tick (%d paints), QCustomPlot %.1f us (%d paints), "
            "ours/peer %.3f\n",
            round, a.us_per_tick, a.paints, b.us_per_tick, b.paints, ratios.back());
    }
    std::printf("median ours/peer over %d rounds of %d ticks: %.3f\n", rounds, ticks,
                median(ratios));
    return 0;
}
