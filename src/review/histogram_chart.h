#pragma once

#include <QString>
#include <QWidget>

#include "chart/measured_font.h"
#include "review/histogram.h"

namespace ombrax {

// A stretch's histogram beside the chart: a bar a bin, the bins' temperatures under them, the
// largest count at the top, on the chart floor's colours.
class HistogramChart : public QWidget {
    Q_OBJECT

  public:
    explicit HistogramChart(QWidget* parent = nullptr);

    // What is drawn, under a heading ("In view", "Between A and B").
    void show_histogram(Histogram histogram, const QString& heading);
    const Histogram& histogram() const { return histogram_; }
    // The unit of the temperatures counted ("°C").
    void set_unit(const QString& unit) {
        unit_ = unit;
        update();
    }

    QSize sizeHint() const override { return {280, 160}; }
    QSize minimumSizeHint() const override { return {200, 120}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Histogram histogram_;
    QString unit_ = QStringLiteral("\u00B0C");
    QString heading_;
    MeasuredFont font_;
};

}  // namespace ombrax
