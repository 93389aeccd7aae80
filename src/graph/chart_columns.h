#pragma once

#include <cstdint>
#include <vector>

#include "graph/point_history.h"

namespace ombrax {

// Pixel columns laid on time once and for all: column g holds the times t with
// floor(t x columns_per_span / span_ms) == g. A chart whose view moves by whole columns
// therefore shows the same columns, moved, and can keep the pixels it has drawn.
struct ColumnGrid {
    std::int64_t span_ms = 1;
    std::int64_t columns_per_span = 1;

    bool operator==(const ColumnGrid&) const = default;

    std::int64_t column_of(std::int64_t time_ms) const;
    // The first millisecond of column `column`.
    std::int64_t start_ms(std::int64_t column) const;
};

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

// The summary bucket of a view of `count` columns from `first_column`: 1 while a column holds
// fewer than 64 points, else the largest power of two no larger than a quarter of a column.
std::uint64_t summary_bucket(const PointHistory& history, const ColumnGrid& grid,
                             std::int64_t first_column, int count);

// Summarises the points of `history` in the columns [first_column, first_column + count) of
// `grid`, left to right. With a bucket above 1 the boundaries between columns are moved to the
// nearest bucket boundary, so that each column's range comes from 4 to 8 whole buckets of the
// coarsest level that still resolves a column (a boundary moves by at most an eighth of a
// pixel's time); the first and last points of the columns are never moved out. With bucket 1
// each column's summary depends on its own points alone, whichever columns are asked for.
// Costs O(count x log n) at worst. `out` is reused, so repeated calls allocate nothing once it
// has grown.
void summarise_columns(const PointHistory& history, const ColumnGrid& grid,
                       std::int64_t first_column, int count, std::uint64_t bucket,
                       std::vector<ColumnSummary>& out);

}  // namespace ombrax
