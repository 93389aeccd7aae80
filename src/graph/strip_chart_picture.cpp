#include "graph/strip_chart_picture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/chart_colours.h"
#include "chart/pixel_lines.h"

namespace ombrax {

chart_axis::TimeWindow StripPlotFrame::shown() const {
    return {grid.start_ms(first_column), grid.start_ms(first_column + columns()) - 1};
}

bool StripPlotKey::operator==(const StripPlotKey& other) const {
    return frame.ratio == other.frame.ratio && frame.device == other.frame.device &&
           frame.grid == other.frame.grid && y_top == other.y_top && y_bottom == other.y_bottom &&
           local_offset_ms == other.local_offset_ms && generation == other.generation &&
           visible == other.visible && joined == other.joined && bucket == other.bucket;
}

bool StripPlotKey::movable() const {
    for (int track = 0; track < kTrackCount; ++track) {
        if (visible[track] && (joined[track] || bucket[track] != 1)) {
            return false;
        }
    }
    return true;
}

void StripChartPicture::refresh(const StripPlotKey& key, const StripPlotFrame& frame,
                                const Grid& grid, const Changed& changed) {
    const int columns = frame.columns();
    const std::int64_t moved = frame.first_column - first_column_;
    int from = 0;
    int to = columns;
    if (key_ && *key_ == key && key.movable() && moved >= 0 && moved < columns) {
        if (moved > 0) {
            // The kept columns move left; the ones that come in on the right are drawn.
            const int shift = static_cast<int>(moved);
            const qsizetype bytes = qsizetype{columns - shift} * 4;
            for (int row = 0; row < image_.height(); ++row) {
                uchar* line = image_.scanLine(row);
                std::memmove(line, line + qsizetype{shift} * 4, static_cast<std::size_t>(bytes));
            }
        }
        from = columns - static_cast<int>(moved);
        if (changed.first) {
            from = static_cast<int>(std::clamp<std::int64_t>(*changed.first, 0, from));
        }
        if (moved == 0) {
            // A chart still filling: right of the last changed column the picture is the
            // empty plot it was.
            to = static_cast<int>(std::clamp<std::int64_t>(changed.last + 1, from, columns));
        }
    } else {
        key_ = key;
        if (image_.size() != frame.device.size()) {
            image_ = QImage(frame.device.size(), QImage::Format_RGB32);
        }
    }
    if (from < to) {
        draw_columns(key, frame, grid, from, to);
    }
    first_column_ = frame.first_column;
}

void StripChartPicture::draw_columns(const StripPlotKey& key, const StripPlotFrame& frame,
                                     const Grid& grid, int from, int to) {
    // Drawn in device pixels with a 1-pixel pen: one summary column per device pixel, so the
    // lines stay crisp and fine at any device pixel ratio. The columns are drawn in a scratch
    // picture that starts one column further left, so that every line reaching into them is
    // drawn whole, as a drawing of the whole plot draws it; only they are copied back.
    const int origin = from - 1;
    const int width = to - origin;
    const int rows = frame.device.height();
    if (scratch_.width() < width || scratch_.height() != rows) {
        scratch_ = QImage(frame.columns() + 1, rows, QImage::Format_RGB32);
    }
    QPainter painter(&scratch_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, width, rows), chart_colours::kPlotBackground);
    for (const int row : grid.rows) {
        const int top = device_edge(row, frame.ratio) - frame.device.top();
        const int end = device_edge(row + 1, frame.ratio) - frame.device.top();
        painter.fillRect(QRect(0, top, width, end - top), chart_colours::kGrid);
    }
    for (const int column : grid.columns) {
        const int left = device_edge(column, frame.ratio) - frame.device.left() - origin;
        const int end = device_edge(column + 1, frame.ratio) - frame.device.left() - origin;
        if (end > 0 && left < width) {
            painter.fillRect(QRect(left, 0, end - left, rows), chart_colours::kGrid);
        }
    }

    const auto row_of = [&](double value) {
        return static_cast<int>(
            std::lround(chart_axis::value_to_row(value, key.y_top, key.y_bottom, 0, rows - 1)));
    };
    // Strokes run through pixel centres, so that a 1-pixel pen lands on the pixel meant (a
    // stroke along pixel edges may fall either side).
    const auto pixel_centre = [](int x, int y) { return QPointF(x + 0.5, y + 0.5); };
    const std::int64_t first_column = frame.first_column + origin;
    for (int track = 0; track < StripPlotKey::kTrackCount; ++track) {
        const PointHistory& points = tracks_[static_cast<std::size_t>(track)];
        if (!key.visible[track] || points.empty()) {
            continue;
        }
        const QColor& colour = chart_colours::kTracks[static_cast<std::size_t>(track)];
        if (key.joined[track]) {
            // Few points: each one joined to the next, entering from the one left of the
            // view (held a few widths away, which keeps its direction close enough).
            QPen pen(colour, 1);
            pen.setCosmetic(true);
            painter.setPen(pen);
            const std::int64_t reach = std::int64_t{8} * width;
            const std::size_t first = points.lower_bound(frame.grid.start_ms(first_column));
            polyline_.clear();
            for (std::size_t i = first > 0 ? first - 1 : 0; i < points.size(); ++i) {
                const std::int64_t x = std::clamp<std::int64_t>(
                    frame.grid.column_of(points.time_at(i)) - first_column, -reach, reach);
                polyline_.append(pixel_centre(static_cast<int>(x), row_of(points.value_at(i))));
            }
            if (polyline_.size() == 1) {
                painter.drawPoint(polyline_.front());
            } else {
                painter.drawPolyline(polyline_);
            }
            continue;
        }
        // Many points: per column a vertical stroke over its range, joined to the column before.
        summarise_columns(points, frame.grid, first_column, width, key.bucket[track], columns_);
        strokes_.clear();
        for (int x = 0; x < width; ++x) {
            const ColumnSummary& summary = columns_[static_cast<std::size_t>(x)];
            if (!summary.empty) {
                strokes_.add(x, row_of(summary.first), row_of(summary.range.max),
                             row_of(summary.range.min), row_of(summary.last), true);
            }
        }
        strokes_.draw(painter, colour);
    }
    painter.end();
    QPainter copy(&image_);
    copy.setCompositionMode(QPainter::CompositionMode_Source);
    copy.drawImage(QPoint(from, 0), scratch_, QRect(1, 0, width - 1, rows));
}

}  // namespace ombrax
