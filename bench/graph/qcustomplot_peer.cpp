// The peer for the live chart's CPU share: a minimal live plot made with QCustomPlot at the
// chart's design size, two graphs (a noisy temperature and its moving average) fed at 20 Hz,
// the last minute in view under a clock-time axis and a title, replotted at every point.
#include <qcustomplot.h>
#include <QApplication>
#include <QDateTime>
#include <QTimer>

#include <cmath>
#include <random>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCustomPlot plot;
    plot.setWindowTitle(QStringLiteral("QCustomPlot peer"));
    plot.resize(345, 297);
    plot.plotLayout()->insertRow(0);
    plot.plotLayout()->addElement(
        0, 0, new QCPTextElement(&plot, QStringLiteral("Ombrax Temperature (°C)")));
    QCPGraph* temperature = plot.addGraph();
    temperature->setPen(QPen(QColor(176, 0, 0)));
    QCPGraph* average = plot.addGraph();
    average->setPen(QPen(QColor(0, 0, 160)));
    auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
    ticker->setDateTimeFormat(QStringLiteral("hh mm ss"));
    plot.xAxis->setTicker(ticker);
    plot.yAxis->setRange(10, 40);
    plot.show();

    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.06);
    double mean = 25.0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        const double value =
            std::round((25.0 + 0.5 * std::sin(now / 30.0) + noise(random)) * 32) / 32;
        mean += (value - mean) / 25;
        temperature->addData(now, value);
        average->addData(now, mean);
        plot.xAxis->setRange(now - 60.0, now);
        plot.replot(QCustomPlot::rpQueuedReplot);
    });
    tick.start(50);
    return QApplication::exec();
}
