#pragma once

#include <cstdint>

#include "chart/chart_axis.h"

namespace ombrax {

// A stretch of time laid on a chart's pixel columns: the window's first millisecond on column
// `left`, its last on `right`, in between in proportion. Instants far outside the window are
// held a few plot widths away, so that a column always fits a pixel coordinate however long the
// log and however narrow the view (a log of months zoomed to a second); the arithmetic stays in
// 64 bits until a column is asked for.
class TimeColumns {
  public:
    TimeColumns(chart_axis::TimeWindow window, double left, double right);

    // The column of `instant_ms`, fractional, within a few widths of the plot.
    double column_of(std::int64_t instant_ms) const;
    // The same, rounded to a whole pixel column.
    int pixel_column_of(std::int64_t instant_ms) const;
    // The instant at `column`, the nearest millisecond.
    std::int64_t instant_at(double column) const;
    // Milliseconds a column spans.
    double ms_per_column() const;

  private:
    chart_axis::TimeWindow window_;
    double left_;
    double right_;
};

}  // namespace ombrax
