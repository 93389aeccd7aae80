#pragma once

#include <vector>

#include "graph/chart_axis.h"
#include "graph/point_history.h"

namespace ombrax {

// What one pixel column of a chart shows: the values of the points that fall into its stretch
// of time, as the first and last of them (to join the neighbouring columns) and their range.
struct ColumnSummary {
    bool empty = true;
    float first = 0.0f;
    float last = 0.0f;
    ValueRange range;
    // The points summarised: indices [first_index, end_index) of the history.
    std::size_t first_index = 0;
    std::size_t end_index = 0;
};

// Splits `window` into `columns` equal stretches of time, left to right (the last one includes
// the window's end, where the newest point sits), and summarises the points of `history` in
// each. Where a column holds 64 points or more, the boundaries between columns are moved to
// the nearest boundary of a summary bucket no larger than a quarter of a column, so that each
// column's range comes from 4 to 8 whole buckets, side by side, of the coarsest level that
// still resolves a column (a boundary moves by at most an eighth of a pixel's time).
// The window's first and last points are never moved out. Costs O(columns x log n) at worst,
// and about the same whatever the number of points. `out` is reused, so repeated calls
// allocate nothing once it has grown.
void summarise_columns(const PointHistory& history, chart_axis::TimeWindow window, int columns,
                       std::vector<ColumnSummary>& out);

// Start time of column `column` (0..columns; `columns` gives one past the window's end).
std::int64_t column_start_ms(chart_axis::TimeWindow window, int columns, int column);

}  // namespace ombrax
