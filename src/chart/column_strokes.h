#pragma once

#include <QLineF>
#include <QPointF>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class QColor;
class QPainter;

namespace ombrax {

// Up to this many points a pixel column a chart joins its points one by one; above it each
// column is drawn from the extremes of its points.
constexpr std::size_t kPolylinePointsPerColumn = 2;

// Whether `points` over `columns` pixel columns are few enough to be joined one by one (no
// points always are).
constexpr bool joins_points_one_by_one(std::size_t points, std::int64_t columns) {
    return points <= kPolylinePointsPerColumn * static_cast<std::size_t>(columns > 0 ? columns : 0);
}

// A track drawn a pixel column at a time, as a chart with more points than columns draws it: in
// each column a vertical stroke over the extremes of its points, joined to the column before it
// from where that one's last point lay to this one's first. A stroke is its column's pixels
// filled, exactly; a join runs through pixel centres, a pixel wide, so that it lands on the
// pixels meant at any scale. Reused between frames: once grown it allocates nothing.
class ColumnStrokes {
  public:
    // Forgets the strokes of the last frame.
    void clear();
    // Column `column`, entered at row `entry_row` (joined to the previous column when `joined`
    // and there is one), over rows top_row..bottom_row, left at `exit_row`.
    void add(int column, int entry_row, int top_row, int bottom_row, int exit_row, bool joined);
    // Ends a stretch: the next column is not joined to the last one.
    void break_line() { exit_.reset(); }
    // Draws them all, in the painter's pixels (scaled with it).
    void draw(QPainter& painter, const QColor& colour) const;

  private:
    std::vector<QRect> strokes_;
    std::vector<QLineF> joins_;
    std::optional<QPointF> exit_;
};

}  // namespace ombrax
