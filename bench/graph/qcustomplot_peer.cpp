// The peer for the live chart's CPU share under an X server (bench/graph/graph_cpu_share.sh):
// the QCustomPlot live plot of bench/graph/live_plot_peer.h in a window, fed at 20 Hz on the
// wall clock.
#include <QApplication>
#include <QDateTime>
#include <QTimer>

#include "bench/graph/live_plot_peer.h"

using namespace ombrax;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCustomPlot plot;
    plot.setWindowTitle(QStringLiteral("QCustomPlot peer"));
    LivePlotPeer peer(plot);
    plot.show();

    LiveReadings readings;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        const auto [value, mean] = readings.next(now);
        peer.add(now, value, mean);
    });
    tick.start(50);
    return QApplication::exec();
}
