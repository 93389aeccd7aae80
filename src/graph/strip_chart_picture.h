#pragma once

#include <QImage>
#include <QPolygonF>
#include <QRect>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "chart/chart_axis.h"
#include "chart/column_strokes.h"
#include "graph/chart_columns.h"
#include "graph/point_history.h"

namespace ombrax {

// The strip chart's plot inside, in device pixels, and the columns of time it shows.
struct StripPlotFrame {
    double ratio = 1.0;
    QRect device;
    ColumnGrid grid;
    std::int64_t first_column = 0;  // the grid's column at device.left()
    // Device pixels a view moves by: a whole logical column (1 at fractional ratios).
    int step = 1;
    int columns() const { return device.width(); }
    // The times shown, first to last millisecond.
    chart_axis::TimeWindow shown() const;
};

// What a picture of the plot's inside was drawn for: when all of it stays, the picture can be
// moved with the grid and completed; anything else draws it anew.
struct StripPlotKey {
    static constexpr int kTrackCount = 2;
    StripPlotFrame frame;  // its first column aside
    double y_top = 0.0;
    double y_bottom = 0.0;
    std::int64_t local_offset_ms = 0;
    std::uint64_t generation = 0;
    std::array<bool, kTrackCount> visible{};
    // Few points a column: joined one by one, lines that reach across many columns.
    std::array<bool, kTrackCount> joined{};
    std::array<std::uint64_t, kTrackCount> bucket{};
    bool operator==(const StripPlotKey& other) const;
    // Columns that depend on their own points alone, so that moved ones stay right.
    bool movable() const;
};

// The strip chart's plot inside as last drawn, kept between paints: a tick moves it by the
// columns time has passed (and the screen with it) and draws only the columns that changed, the
// way a strip chart recorder's paper moves under its pen.
class StripChartPicture {
  public:
    using Tracks = std::array<PointHistory, StripPlotKey::kTrackCount>;
    // The grid lines behind the tracks: rows of the y labels and columns of the time labels,
    // both in logical pixels of the widget.
    struct Grid {
        std::span<const int> rows;
        std::span<const int> columns;
    };
    // The columns (of the frame) that points not drawn yet change: from `first` (none when
    // every point is drawn) to `last`.
    struct Changed {
        std::optional<std::int64_t> first;
        std::int64_t last = 0;
    };

    explicit StripChartPicture(const Tracks& tracks) : tracks_(tracks) {}

    // What the picture was last drawn for.
    const std::optional<StripPlotKey>& key() const { return key_; }
    const QImage& image() const { return image_; }

    // Brings the picture up to date: moved left by the columns time has passed, and drawn from
    // the column before the oldest new point to the one after the newest.
    void refresh(const StripPlotKey& key, const StripPlotFrame& frame, const Grid& grid,
                 const Changed& changed);

  private:
    // Draws the columns [from, to) of the plot's inside.
    void draw_columns(const StripPlotKey& key, const StripPlotFrame& frame, const Grid& grid,
                      int from, int to);

    const Tracks& tracks_;
    QImage image_;
    QImage scratch_;  // the columns being drawn, with one more on their left
    std::optional<StripPlotKey> key_;
    std::int64_t first_column_ = 0;  // the grid column at the picture's left
    // Reused from frame to frame, so drawing allocates nothing once they have grown.
    std::vector<ColumnSummary> columns_;
    ColumnStrokes strokes_;
    QPolygonF polyline_;
};

}  // namespace ombrax
