#pragma once

// The live chart's peer, shared by its programs: a minimal live plot made with QCustomPlot at the
// chart's design size, two graphs (a noisy temperature and its moving average) fed at 20 Hz, the
// last minute in view under a clock-time axis and a title, replotted at every point; and the
// readings both it and our chart are fed.
#include <qcustomplot.h>

#include <cmath>
#include <random>
#include <utility>

namespace ombrax {

class LivePlotPeer {
  public:
    explicit LivePlotPeer(QCustomPlot& plot) : plot_(plot) {
        plot.resize(345, 297);
        plot.plotLayout()->insertRow(0);
        plot.plotLayout()->addElement(
            0, 0, new QCPTextElement(&plot, QStringLiteral("Ombrax Temperature (°C)")));
        temperature_ = plot.addGraph();
        temperature_->setPen(QPen(QColor(176, 0, 0)));
        average_ = plot.addGraph();
        average_->setPen(QPen(QColor(0, 0, 160)));
        auto ticker = QSharedPointer<QCPAxisTickerDateTime>::create();
        ticker->setDateTimeFormat(QStringLiteral("hh mm ss"));
        plot.xAxis->setTicker(ticker);
        plot.yAxis->setRange(10, 40);
    }

    // One point of each graph at `seconds` since the epoch, and the replot it asks for.
    void add(double seconds, double value, double mean) {
        temperature_->addData(seconds, value);
        average_->addData(seconds, mean);
        plot_.xAxis->setRange(seconds - 60.0, seconds);
        plot_.replot(QCustomPlot::rpQueuedReplot);
    }

  private:
    QCustomPlot& plot_;
    QCPGraph* temperature_ = nullptr;
    QCPGraph* average_ = nullptr;
};

// The readings: a slow swing with noise, in the sensor's 1/32 degree steps, and their moving
// average over 25.
class LiveReadings {
  public:
    std::pair<double, double> next(double seconds) {
        const double value =
            std::round((25.0 + 0.5 * std::sin(seconds / 30.0) + noise_(random_)) * 32) / 32;
        mean_ += (value - mean_) / 25;
        return {value, mean_};
    }

  private:
    std::mt19937 random_{7};
    std::normal_distribution<double> noise_{0.0, 0.06};
    double mean_ = 25.0;
};

}  // namespace ombrax
