#pragma once

#include <vector>

#include "chart_axis.h"
#include "point_history.h"

// What one pixel column of a chart shows: the values of the points that fall into its stretch
// of time, as the first and last of them (to join the neighbouring columns) and their range.
struct ColumnSummary {
    bool empty = true;
    float first = 0.0f;
    float last = 0.0f;
    ValueRange range;
};

// Splits `window` into `columns` equal stretches of time, left to right (the last one includes
// the window's end, where the newest point sits), and summarises the points of `history` in
// each. Costs O(columns x log n) whatever the number of points: each column's range comes from
// the coarsest summary buckets that fit inside it. `out` is reused, so repeated calls allocate
// nothing once it has grown.
void summarise_columns(const PointHistory& history, chart_axis::TimeWindow window, int columns,
                       std::vector<ColumnSummary>& out);

// Start time of column `column` (0..columns; `columns` gives one past the window's end).
std::int64_t column_start_ms(chart_axis::TimeWindow window, int columns, int column);
