// One tick of the 50 ms graph timer without painting: two readings from the simulated board, the
// track settings, two appended points, the moving average and its label, the gauge update. Beside
// it, the moving average alone. The tick's budget is its 50 ms period; what it costs is CPU taken
// from everything else the program does.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

#include "board/simulated_board.h"
#include "board/usb_comms.h"
#include "controls/app_timer.h"
#include "controls/message_boxes.h"
#include "controls/timer_group.h"
#include "graph/linear_gauge.h"
#include "graph/moving_average.h"
#include "graph/strip_chart.h"
#include "graph/temperature_graph.h"

using namespace ombrax;

namespace {

class AbortOnFailure final : public BoardFailureHandler {
  public:
    [[noreturn]] void board_failed(const std::string& message) override {
        throw std::runtime_error(message);
    }
};

class NoMessageBoxes final : public MessageBoxes {
  public:
    void show(const QString&, MessageIcon, const QString&, const QString&) override {}
};

void BM_MovingAverageUpdate(benchmark::State& state) {
    MovingAverage average;
    float sample = 20.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(average.update_moving_average(sample));
        sample += 0.031f;
    }
}
BENCHMARK(BM_MovingAverageUpdate);

void BM_GraphTickWithoutPainting(benchmark::State& state) {
    double now = 0.0;
    SimulatedBoardOptions options;
    options.seconds = [&now] { return now; };
    SimulatedBoard board(options);
    ConversionMode mode;
    AbortOnFailure failure;
    UsbComms comms(board, mode, failure, "");
    if (board.LoadFirmWare(OMBRAX_FIRMWARE_FILE) < 0) {
        state.SkipWithError("firmware file not accepted");
        return;
    }

    // The tab's controls, never shown: nothing is painted.
    TimerGroup timers;
    StripChart chart;
    LinearGauge gauge;
    AppTimer timer(timers);
    QPushButton start_stop(QStringLiteral("Start"));
    QPushButton centre(QStringLiteral("Centre Graph"));
    QLineEdit range(QStringLiteral("30"));
    QComboBox track_display;
    track_display.setEditable(true);
    track_display.setEditText(QStringLiteral("Temperature"));
    QLabel average_label;
    QLabel range_caption;
    MovingAverage average;
    NoMessageBoxes boxes;
    const TemperatureScale scale;
    TemperatureGraph graph({chart, gauge, timer, start_stop, centre, range, range_caption,
                            track_display, average_label},
                           comms, average, boxes, NumberFormat{}, scale);
    // Running as after Start, but the timer itself never fires here: the loop drives the ticks.
    timer.set_interval(TemperatureGraph::kIntervalMs);
    graph.reset_chart();

    for (auto _ : state) {
        graph.tick();
        now += 0.05;
    }
    benchmark::DoNotOptimize(chart.point_count(0));
}
BENCHMARK(BM_GraphTickWithoutPainting);

}  // namespace
