#include "chart_columns.h"

#include <algorithm>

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
    std::size_t first = history.lower_bound(column_start_ms(window, columns, 0));
    for (int column = 0; column < columns && first < history.size(); ++column) {
        const std::size_t last =
            history.lower_bound(column_start_ms(window, columns, column + 1), first);
        if (last > first) {
            ColumnSummary& summary = out[static_cast<std::size_t>(column)];
            summary.empty = false;
            summary.first = history.value_at(first);
            summary.last = history.value_at(last - 1);
            summary.range = history.range(first, last);
        }
        first = last;
    }
}
