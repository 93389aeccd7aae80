/*
 * Reduces a point history to one summary per pixel column. summary_bucket judges how dense a view
 * is and picks the bucket size that summarise_columns takes; that function walks the columns left
 * to right and reads each range by whole buckets or by single points. Both find their points
 * through ColumnGrid::start_ms, whose rounding must stay the exact counterpart of column_of.
 */
#include "graph/chart_columns.h"

#include <algorithm>
#include <bit>

namespace ombrax {

namespace {

// C++ division truncates towards zero, so times just before and after zero would share a column.
// One is taken off when a remainder is left and the signs differ: -7 / 2 gives -4, not -3.
std::int64_t floor_div(std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t quotient = numerator / denominator;
    return quotient -
           ((numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? 1 : 0);
}

}  // namespace

// Times stay far inside 64 bits when multiplied by a few thousand columns (years of
// milliseconds since the epoch times 10^4 is about 10^16).
std::int64_t ColumnGrid::column_of(std::int64_t time_ms) const {
    return floor_div(time_ms * columns_per_span, span_ms);
}

std::int64_t ColumnGrid::start_ms(std::int64_t column) const {
    // Negating twice turns the floor into a ceiling. With span_ms 1000 and 300 columns, column 1
    // starts at 4: column_of(4) is 1200 / 1000 = 1, while column_of(3) is still 0.
    return -floor_div(-column * span_ms, columns_per_span);
}

std::uint64_t summary_bucket(const PointHistory& history, const ColumnGrid& grid,
                             std::int64_t first_column, int count) {
    if (history.empty() || count <= 0) {
        return 1;
    }
    const std::size_t begin = history.lower_bound(grid.start_ms(first_column));
    const std::size_t end = history.lower_bound(grid.start_ms(first_column + count), begin);
    const std::size_t per_column = (end - begin) / static_cast<std::size_t>(count);
    // 100 points a column give 25, rounded down to 16.
    return per_column >= 64 ? std::bit_floor(per_column / 4) : 1;
}

void summarise_columns(const PointHistory& history, const ColumnGrid& grid,
                       std::int64_t first_column, int count, std::uint64_t bucket,
                       std::vector<ColumnSummary>& out) {
    count = std::max(count, 0);
    out.assign(static_cast<std::size_t>(count), ColumnSummary{});
    if (history.empty() || count == 0) {
        return;
    }
    bucket = std::max<std::uint64_t>(bucket, 1);
    const std::size_t begin = history.lower_bound(grid.start_ms(first_column));
    const std::size_t end = history.lower_bound(grid.start_ms(first_column + count), begin);
    // Buckets are aligned on the count of points appended since the clear, dropped ones too.
    const auto aligned = [&](std::size_t index) {
        return (history.dropped() + index) % bucket == 0;
    };
    const auto snapped = [&](std::size_t index) {
        const std::uint64_t absolute = history.dropped() + index;
        // Halves round upwards: with 5 dropped and a bucket of 16, index 20 is absolute 25, moves
        // to 32 and comes back as 27.
        const std::uint64_t moved = (absolute + bucket / 2) / bucket * bucket;
        return static_cast<std::size_t>(
            std::clamp<std::uint64_t>(moved, history.dropped() + begin, history.dropped() + end) -
            history.dropped());
    };
    std::size_t first = begin;
    for (int column = 0; column < count && first < end; ++column) {
        std::size_t last = end;
        if (column + 1 < count) {
            last = std::max(first, snapped(history.lower_bound(
                                       grid.start_ms(first_column + column + 1), first)));
        }
        if (last > first) {
            ColumnSummary& summary = out[static_cast<std::size_t>(column)];
            summary.empty = false;
            summary.first = history.value_at(first);
            summary.last = history.value_at(last - 1);
            // Clamping can leave the outer ends off a bucket boundary; such a column uses the
            // plain range.
            summary.range = bucket > 1 && aligned(first) && aligned(last)
                                ? history.range_of_buckets(first, last, bucket)
                                : history.range(first, last);
            summary.first_index = first;
            summary.end_index = last;
        }
        first = last;
    }
}

}  // namespace ombrax
