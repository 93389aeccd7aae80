#include "chart/time_columns.h"

#include <algorithm>
#include <cmath>

namespace ombrax {

namespace {

// How far outside the plot a column may lie, in plot widths: far enough that a line leaving the
// view keeps its slope, near enough to stay a sane pixel coordinate.
constexpr double kOverflowWidths = 8.0;

}  // namespace

TimeColumns::TimeColumns(chart_axis::TimeWindow window, double left, double right)
    : window_(window), left_(left), right_(right) {}

double TimeColumns::ms_per_column() const {
    return static_cast<double>(window_.end_ms - window_.start_ms) / std::max(1.0, right_ - left_);
}

double TimeColumns::column_of(std::int64_t instant_ms) const {
    // An empty window (one instant) puts everything at its start.
    const double fraction =
        static_cast<double>(instant_ms - window_.start_ms) /
        static_cast<double>(std::max<std::int64_t>(1, window_.end_ms - window_.start_ms));
    return left_ + std::clamp(fraction, -kOverflowWidths, 1.0 + kOverflowWidths) * (right_ - left_);
}

int TimeColumns::pixel_column_of(std::int64_t instant_ms) const {
    return static_cast<int>(std::lround(column_of(instant_ms)));
}

std::int64_t TimeColumns::instant_at(double column) const {
    const double fraction = (column - left_) / std::max(1.0, right_ - left_);
    return window_.start_ms +
           static_cast<std::int64_t>(
               std::llround(fraction * static_cast<double>(window_.end_ms - window_.start_ms)));
}

}  // namespace ombrax
