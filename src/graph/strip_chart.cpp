#include "strip_chart.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

#include "chart_axis.h"
#include "design_fonts.h"

namespace {

constexpr int kMargin = 4;
constexpr int kTickLength = 4;
constexpr int kTimeLabelGap = 12;
// The widest y label the layout makes room for; a wider one is elided, never moves the plot.
const char* const kWidestYLabel = "-888.888";
const char* const kWidestTimeLabel = "88 88 88";

const QColor kPlotBackground(255, 255, 255);
const QColor kGridColor(208, 208, 208);
const std::array<QColor, StripChart::kTrackCount> kTrackColors{QColor(176, 0, 0),
                                                               QColor(0, 0, 160)};

bool is_track(int track) {
    return track >= 0 && track < StripChart::kTrackCount;
}

std::function<qint64()> steady_wall_clock() {
    QElapsedTimer since_start;
    since_start.start();
    const qint64 wall_at_start = QDateTime::currentMSecsSinceEpoch();
    return [since_start, wall_at_start] { return wall_at_start + since_start.elapsed(); };
}

}  // namespace

struct StripChart::Layout {
    QRect title;
    QRect plot;
    int y_label_left = 0;
    int y_label_width = 0;
    chart_axis::TimeWindow window;
};

StripChart::StripChart(QWidget* parent)
    : QWidget(parent),
      title_(QStringLiteral("Ombrax Temperature (°C)")),
      time_format_(QStringLiteral("%H %M %S")),
      title_font_(arial_font(8.25, true)),
      axis_font_(arial_font(8.25)),
      time_font_(ms_sans_serif_font(8.25)),
      now_ms_(steady_wall_clock()) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setMouseTracking(true);
}

void StripChart::clear() {
    for (TimedPointRing& track : tracks_) {
        track.clear();
    }
    origin_ms_.reset();
    newest_ms_ = 0;
    update();
}

void StripChart::set_zoom_level(int /*level*/) {
    // Only the default view exists yet: every level shows it.
}

void StripChart::set_y_top(double value) {
    if (std::isfinite(value) && value != y_top_) {
        y_top_ = value;
        update();
    }
}

void StripChart::set_y_bottom(double value) {
    if (std::isfinite(value) && value != y_bottom_) {
        y_bottom_ = value;
        update();
    }
}

void StripChart::select_track(int track) {
    if (is_track(track)) {
        selected_track_ = track;
    }
}

void StripChart::set_track_visible(bool visible) {
    if (visible_[selected_track_] != visible) {
        visible_[selected_track_] = visible;
        update();
    }
}

bool StripChart::track_visible(int track) const {
    return is_track(track) && visible_[track];
}

void StripChart::add_point(int track, double value) {
    if (!is_track(track) || !std::isfinite(value)) {
        return;
    }
    qint64 time = now_ms_();
    if (origin_ms_) {
        time = std::max(time, newest_ms_);  // keeps every track in time order
    } else {
        origin_ms_ = time;
    }
    newest_ms_ = time;
    tracks_[track].push({time, value});
    if (visible_[track]) {
        update();
    }
}

std::size_t StripChart::point_count(int track) const {
    return is_track(track) ? tracks_[track].size() : 0;
}

std::optional<double> StripChart::latest_value(int track) const {
    if (!is_track(track) || tracks_[track].empty()) {
        return std::nullopt;
    }
    return tracks_[track].newest().value;
}

void StripChart::set_clock(std::function<qint64()> now_ms) {
    now_ms_ = now_ms ? std::move(now_ms) : steady_wall_clock();
}

QSize StripChart::sizeHint() const {
    return {345, 297};
}

StripChart::Layout StripChart::layout() const {
    const QFontMetrics title_metrics(title_font_);
    const QFontMetrics axis_metrics(axis_font_);
    const QFontMetrics time_metrics(time_font_);
    Layout result;
    result.title = QRect(0, kMargin, width(), title_metrics.height());
    result.y_label_left = kMargin;
    result.y_label_width = axis_metrics.horizontalAdvance(QLatin1String(kWidestYLabel));
    const int half_time_label = time_metrics.horizontalAdvance(QLatin1String(kWidestTimeLabel)) / 2;
    const int left = result.y_label_left + result.y_label_width + kTickLength + 2;
    // Room for half a y label above the top row and half a time label right of the last column.
    const int top = result.title.bottom() + 1 + std::max(kMargin, axis_metrics.height() / 2);
    const int right = width() - kMargin - half_time_label;
    const int bottom = height() - kMargin - time_metrics.height() - kTickLength;
    result.plot = QRect(QPoint(left, top), QPoint(right, bottom));
    if (origin_ms_) {
        result.window = chart_axis::visible_time_window(*origin_ms_, newest_ms_, kTimeSpanMs);
    } else {
        const qint64 now = now_ms_();  // an empty chart waits with its left edge at now
        result.window = {now, now + kTimeSpanMs};
    }
    return result;
}

void StripChart::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(title_font_);
    const Layout geometry = layout();
    painter.drawText(geometry.title, Qt::AlignHCenter | Qt::AlignVCenter, title_);
    if (geometry.plot.width() < 2 || geometry.plot.height() < 2) {
        return;  // too small for a plot: the title alone
    }
    painter.fillRect(geometry.plot, kPlotBackground);
    paint_y_axis(painter, geometry);
    paint_time_axis(painter, geometry);
    paint_tracks(painter, geometry);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(geometry.plot.adjusted(0, 0, -1, -1));
}

void StripChart::paint_y_axis(QPainter& painter, const Layout& layout) const {
    const QFontMetrics metrics(axis_font_);
    const QRect& plot = layout.plot;
    const int max_labels = std::max(2, plot.height() / (2 * metrics.height()));
    painter.setFont(axis_font_);
    for (const double value : chart_axis::labelled_values(y_top_, y_bottom_, max_labels)) {
        const int row = static_cast<int>(std::lround(
            chart_axis::value_to_row(value, y_top_, y_bottom_, plot.top(), plot.bottom())));
        painter.setPen(kGridColor);
        painter.drawLine(plot.left() + 1, row, plot.right() - 1, row);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawLine(plot.left() - kTickLength, row, plot.left() - 1, row);
        const QString text =
            metrics.elidedText(QString::fromStdString(chart_axis::scale_label(value)),
                               Qt::ElideRight, layout.y_label_width);
        painter.drawText(QRect(layout.y_label_left, row - metrics.height() / 2,
                               layout.y_label_width, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

void StripChart::paint_time_axis(QPainter& painter, const Layout& layout) const {
    const QFontMetrics metrics(time_font_);
    const QRect& plot = layout.plot;
    const int label_width = metrics.horizontalAdvance(QLatin1String(kWidestTimeLabel));
    const qint64 step =
        chart_axis::time_tick_step_ms(kTimeSpanMs, plot.width(), label_width + kTimeLabelGap);
    const qint64 local_offset_ms =
        QDateTime::fromMSecsSinceEpoch(layout.window.end_ms).offsetFromUtc() * qint64{1000};
    const std::string format = time_format_.toStdString();
    painter.setFont(time_font_);
    for (const qint64 tick : chart_axis::time_ticks(layout.window, step, local_offset_ms)) {
        const int column = static_cast<int>(std::lround(
            chart_axis::time_to_column(tick, layout.window, plot.left(), plot.right())));
        painter.setPen(kGridColor);
        painter.drawLine(column, plot.top() + 1, column, plot.bottom() - 1);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawLine(column, plot.bottom() + 1, column, plot.bottom() + kTickLength);
        const int seconds_of_day =
            QDateTime::fromMSecsSinceEpoch(tick).time().msecsSinceStartOfDay() / 1000;
        const QString text =
            QString::fromStdString(chart_axis::format_time_of_day(format, seconds_of_day));
        painter.drawText(QRect(column - label_width, plot.bottom() + kTickLength + 1,
                               2 * label_width, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

void StripChart::paint_tracks(QPainter& painter, const Layout& layout) const {
    const QRect& plot = layout.plot;
    painter.save();
    painter.setClipRect(plot.adjusted(1, 1, -1, -1));
    for (int track = 0; track < kTrackCount; ++track) {
        const TimedPointRing& points = tracks_[track];
        if (!visible_[track] || points.empty()) {
            continue;
        }
        // The first point inside the window, and the one before it so that the line enters
        // from the left edge.
        std::size_t first = 0;
        std::size_t count = points.size();
        while (count > 0) {
            const std::size_t half = count / 2;
            if (points[first + half].time_ms < layout.window.start_ms) {
                first += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        if (first > 0) {
            --first;
        }
        QPolygon polyline;
        polyline.reserve(static_cast<int>(points.size() - first));
        for (std::size_t i = first; i < points.size(); ++i) {
            const double column = chart_axis::time_to_column(points[i].time_ms, layout.window,
                                                             plot.left(), plot.right());
            const double row = chart_axis::value_to_row(points[i].value, y_top_, y_bottom_,
                                                        plot.top(), plot.bottom());
            polyline.append(
                QPoint(static_cast<int>(std::lround(column)), static_cast<int>(std::lround(row))));
        }
        painter.setPen(QPen(kTrackColors[track], 1));
        if (polyline.size() == 1) {
            painter.drawPoint(polyline.front());
        } else {
            painter.drawPolyline(polyline);
        }
    }
    painter.restore();
}

void StripChart::mouseMoveEvent(QMouseEvent* event) {
    emit mouse_moved();
    QWidget::mouseMoveEvent(event);
}
