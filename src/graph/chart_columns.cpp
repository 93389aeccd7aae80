#include "graph/chart_columns.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace ombrax {

std::int64_t column_start_ms(chart_axis::TimeWindow window, int columns, int column) {
    if (column >= columns) {
        return window.end_ms + 1;
    }
    const std::int64_t span = std::max<std::int64_t>(window.end_ms - window.start_ms, 0);
    // span x columns stays far inside 64 bits (years of milliseconds times thousands).
    return window.start_ms + span * column / columns;
}

void summarise_columns(const PointHistory& history, chart_axis::TimeWindow window, int columns,
                       std::vector<ColumnSummary>& out) {
    columns = std::max(columns, 0);
    out.assign(static_cast<std::size_t>(columns), ColumnSummary{});
    if (history.empty() || columns == 0) {
        return;
    }
    const std::size_t begin = history.lower_bound(column_start_ms(window, columns, 0));
    const std::size_t end = history.lower_bound(column_start_ms(window, columns, columns), begin);
    // Buckets are aligned on the count of points appended since the clear, dropped ones too.
    const std::size_t per_column = (end - begin) / static_cast<std::size_t>(columns);
    const std::uint64_t bucket = per_column >= 64 ? std::bit_floor(per_column / 4) : 1;
    const auto aligned = [&](std::size_t index) {
        return (history.dropped() + index) % bucket == 0;
    };
    const auto snapped = [&](std::size_t index) {
        const std::uint64_t absolute = history.dropped() + index;
        const std::uint64_t moved = (absolute + bucket / 2) / bucket * bucket;
        return static_cast<std::size_t>(
            std::clamp<std::uint64_t>(moved, history.dropped() + begin, history.dropped() + end) -
            history.dropped());
    };
    std::size_t first = begin;
    for (int column = 0; column < columns && first < end; ++column) {
        std::size_t last = end;
        if (column + 1 < columns) {
            last = std::max(first, snapped(history.lower_bound(
                                       column_start_ms(window, columns, column + 1), first)));
        }
        if (last > first) {
            ColumnSummary& summary = out[static_cast<std::size_t>(column)];
            summary.empty = false;
            summary.first = history.value_at(first);
            summary.last = history.value_at(last - 1);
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
