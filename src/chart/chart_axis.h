#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ombrax {

// Axis arithmetic of every chart and the gauge: no widgets, no painting.
namespace chart_axis {

// Pixel row of `value` on a vertical axis that shows `top_value` at `top_row` and `bottom_value`
// at `bottom_row`. The limits may come in either order (an inverted axis is drawn inverted).
// Equal or non-finite limits put every value on the middle row. Values far outside the limits
// are held a few plot heights away, so the row always fits a pixel coordinate.
double value_to_row(double value, double top_value, double bottom_value, double top_row,
                    double bottom_row);

// Round values (multiples of 1, 2 or 5 times a power of ten) between the two limits, either
// order, ascending, at most about `max_count` of them. Equal limits give that one value.
std::vector<double> nice_ticks(double first_limit, double second_limit, int max_count);

// The values an axis labels: both limits, plus the nice ticks between them that are not
// crowding a limit (closer than half a tick step). Ascending.
std::vector<double> labelled_values(double first_limit, double second_limit, int max_count);

// A scale label in the "%g" style: up to six significant digits, no trailing zeros.
std::string scale_label(double value);

// Formats a time of day: "%H", "%M" and "%S" become two-digit hours, minutes and seconds,
// "%%" a percent sign; everything else is copied. Seconds are taken modulo one day.
std::string format_time_of_day(std::string_view format, std::int64_t seconds_of_day);

// The stretch of time (in milliseconds) a chart shows.
struct TimeWindow {
    std::int64_t start_ms = 0;
    std::int64_t end_ms = 0;
};

// The chart fills from the left from `origin_ms` (its first point) until `span_ms` has passed,
// then scrolls so that the newest point stays at the right edge.
TimeWindow visible_time_window(std::int64_t origin_ms, std::int64_t newest_ms,
                               std::int64_t span_ms);

// The smallest of the usual clock steps (1 s, 2 s, 5 s, 10 s, 15 s, 30 s, 1 min, ..., 12 h, 1 d,
// 2 d, 1 week, 2 weeks) whose
// labels lie at least `min_spacing_px` apart when `span_ms` spans `width_px` pixels.
std::int64_t time_tick_step_ms(std::int64_t span_ms, double width_px, double min_spacing_px);

// Tick times in `window` that fall on whole multiples of `step_ms` of local time, where local
// time is the tick time plus `local_offset_ms`.
std::vector<std::int64_t> time_ticks(TimeWindow window, std::int64_t step_ms,
                                     std::int64_t local_offset_ms);

}  // namespace chart_axis

}  // namespace ombrax
