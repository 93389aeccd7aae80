#include "graph/strip_chart.h"

#include <QBackingStore>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "chart/chart_colours.h"
#include "chart/column_strokes.h"
#include "chart/pixel_lines.h"
#include "controls/design_fonts.h"

namespace ombrax {

namespace {

constexpr int kMargin = 4;
constexpr int kTickLength = 4;
constexpr int kTimeLabelGap = 12;
// An arrow pair is drawn in a box this size; the mouse catches it a little further out.
constexpr int kArrowLength = 13;
constexpr int kArrowThickness = 9;
constexpr int kArrowCatch = 3;
// Dragging an arrow this far doubles or halves the span.
constexpr double kPixelsPerDoubling = 24.0;
constexpr double kMinYZoom = 1.0 / 1024;
constexpr double kMaxYZoom = 64.0;
// The widest y label the layout makes room for; a wider one is elided, never moves the plot.
const char* const kWidestYLabel = "-888.888";
const char* const kWidestTimeLabel = "88 88 88";

bool is_track(int track) {
    return track >= 0 && track < StripChart::kTrackCount;
}

std::function<qint64()> steady_wall_clock() {
    QElapsedTimer since_start;
    since_start.start();
    const qint64 wall_at_start = QDateTime::currentMSecsSinceEpoch();
    return [since_start, wall_at_start] { return wall_at_start + since_start.elapsed(); };
}

bool is_time_arrow(StripChart::ZoomArrow arrow) {
    return arrow == StripChart::ZoomArrow::time_left || arrow == StripChart::ZoomArrow::time_right;
}

std::int64_t align_down(std::int64_t column, int step) {
    const std::int64_t remainder = column % step;
    return column - (remainder < 0 ? remainder + step : remainder);
}

// A filled triangle with its tip at `tip`, pointing along (dx, dy) (one of them 0).
QPolygon triangle(QPoint tip, int dx, int dy, int length, int half_width) {
    const QPoint base(tip.x() - dx * length, tip.y() - dy * length);
    const QPoint across(dy * half_width, dx * half_width);
    return QPolygon({tip, base + across, base - across});
}

}  // namespace

struct StripChart::Layout {
    QRect title;
    QRect plot;  // the frame; points are drawn inside it
    int y_label_left = 0;
    int y_label_width = 0;
    int time_label_top = 0;
    int arrow_row = 0;     // centre row of the time arrows
    int arrow_column = 0;  // centre column of the y arrows
    chart_axis::TimeWindow window;
    double y_top = 0.0;
    double y_bottom = 0.0;
    // Rows of the y limits and columns of the window's ends, inside the frame.
    int top_row() const { return plot.top() + 1; }
    int bottom_row() const { return plot.bottom() - 1; }
    int left_column() const { return plot.left() + 1; }
    int right_column() const { return plot.right() - 1; }
    QRect inside() const { return plot.adjusted(1, 1, -1, -1); }
};

StripChart::StripChart(QWidget* parent)
    : QWidget(parent),
      title_(QStringLiteral("Ombrax Temperature (°C)")),
      time_format_(QStringLiteral("%H %M %S")),
      title_font_(arial_font(8.25, true)),
      axis_font_(arial_font(8.25), QLatin1String(kWidestYLabel)),
      time_font_(ms_sans_serif_font(8.25), QLatin1String(kWidestTimeLabel)),
      now_ms_(steady_wall_clock()),
      time_format_text_(time_format_.toStdString()) {
    // Every pixel is painted here: the background around the plot, the plot's own inside it
    // (filling both would paint the plot twice at every tick).
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Button);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);  // zoomed from the keyboard too
}

void StripChart::clear() {
    for (PointHistory& track : tracks_) {
        track.clear();
    }
    latest_.fill(std::nullopt);
    newest_ms_ = 0;
    marks_.clear();
    ++generation_;
    update();
}

void StripChart::add_mark(bool tripped) {
    marks_.push_back({std::max(now_ms_(), newest_ms_), tripped});
    update();
}

void StripChart::set_y_top(double value) {
    if (std::isfinite(value)) {
        y_top_ = value;
        y_zoom_ = 1.0;
        update();
    }
}

void StripChart::set_y_bottom(double value) {
    if (std::isfinite(value)) {
        y_bottom_ = value;
        y_zoom_ = 1.0;
        update();
    }
}

double StripChart::visible_y_top() const {
    // Halves first, so that limits near the largest double do not overflow.
    const double centre = y_top_ / 2 + y_bottom_ / 2;
    return centre + (y_top_ / 2 - y_bottom_ / 2) * y_zoom_;
}

double StripChart::visible_y_bottom() const {
    const double centre = y_top_ / 2 + y_bottom_ / 2;
    return centre - (y_top_ / 2 - y_bottom_ / 2) * y_zoom_;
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
    const bool first_point = !latest_[0] && !latest_[1];
    // Keeps every track in time order, whatever the clock does.
    const qint64 time = first_point ? now_ms_() : std::max(now_ms_(), newest_ms_);
    newest_ms_ = time;
    tracks_[track].append(time, static_cast<float>(value));
    latest_[track] = value;
    unpainted_from_ms_ = std::min(unpainted_from_ms_, time);
    if (!isVisible()) {
        return;  // showing it paints it whole
    }
    if (first_point) {
        update();  // the time axis leaves "now" for the first point's time
        return;
    }
    const Layout geometry = layout();
    if (geometry.plot.width() < 4 || geometry.plot.height() < 4) {
        return;
    }
    const PlotFrame frame = plot_frame(geometry, devicePixelRatioF());
    // The time labels move only every few points.
    if (time_labels(geometry, frame, painted_offset_ms_) != painted_time_labels_) {
        update(time_strip(geometry));
    }
    const QRect inside = geometry.inside();
    const std::int64_t moved = frame.first_column - screen_first_column_;
    screen_first_column_ = frame.first_column;
    const std::optional<PlotKey>& drawn = picture_.key();
    const bool in_place = drawn && drawn->movable() &&
                          *drawn == plot_key(geometry, frame, painted_offset_ms_) &&
                          frame.step == frame.ratio;
    if (!in_place || moved < 0 || moved >= frame.columns()) {
        update(inside);
        return;
    }
    // The picture on screen moves with the time axis; what is left to draw are the columns
    // from the first one the new points change to the one after the newest point.
    if (moved > 0) {
        scroll(-static_cast<int>(moved / frame.step), 0, inside);
    }
    const std::int64_t changed = first_changed_column(frame);
    const std::int64_t newest = last_changed_column(frame);
    const auto logical = [&](std::int64_t column) {
        return geometry.left_column() +
               static_cast<int>(std::clamp<std::int64_t>(column, 0, frame.columns() - 1) /
                                frame.step);
    };
    update(QRect(QPoint(logical(changed), inside.top()), QPoint(logical(newest), inside.bottom())));
}

std::size_t StripChart::point_count(int track) const {
    return is_track(track) ? tracks_[track].size() : 0;
}

std::optional<double> StripChart::latest_value(int track) const {
    return is_track(track) ? latest_[track] : std::nullopt;
}

std::size_t StripChart::history_bytes() const {
    return tracks_[0].bytes_held() + tracks_[1].bytes_held();
}

void StripChart::set_zoom_level(int level) {
    level = std::clamp(level, -5, 12);
    span_ms_ = level >= 0 ? kTimeSpanMs << level : kTimeSpanMs >> -level;
    span_ms_ = std::max(span_ms_, kMinTimeSpanMs);
    whole_history_ = false;
    update();
}

void StripChart::zoom_to_whole_history() {
    whole_history_ = true;
    update();
}

std::optional<qint64> StripChart::oldest_time_ms() const {
    std::optional<qint64> oldest;
    for (const PointHistory& track : tracks_) {
        if (!track.empty()) {
            const qint64 time = track.oldest_time_ms();
            oldest = std::min(oldest.value_or(time), time);
        }
    }
    return oldest;
}

qint64 StripChart::longest_span_ms() const {
    const std::optional<qint64> oldest = oldest_time_ms();
    return oldest ? std::max(kTimeSpanMs, newest_ms_ - *oldest) : kTimeSpanMs;
}

qint64 StripChart::time_span_ms() const {
    const qint64 longest = longest_span_ms();
    return whole_history_ ? longest : std::clamp(span_ms_, kMinTimeSpanMs, longest);
}

chart_axis::TimeWindow StripChart::visible_time_window() const {
    const qint64 span = time_span_ms();
    if (const std::optional<qint64> oldest = oldest_time_ms()) {
        // Fills from the left until the span is full, then the newest point stays at the right.
        return chart_axis::visible_time_window(*oldest, newest_ms_, span);
    }
    const qint64 now = now_ms_();  // an empty chart waits with its left edge at now
    return {now, now + span};
}

void StripChart::set_clock(std::function<qint64()> now_ms) {
    now_ms_ = now_ms ? std::move(now_ms) : steady_wall_clock();
}

QSize StripChart::sizeHint() const {
    return {345, 297};
}

StripChart::Layout StripChart::layout() const {
    Layout result;
    result.title = QRect(0, kMargin, width(), title_font_.height());
    result.arrow_column = kMargin + kArrowThickness / 2;
    result.y_label_left = kMargin + kArrowThickness + 2;
    result.y_label_width = axis_font_.widest_width();
    const int half_time_label = time_font_.widest_width() / 2;
    const int left = result.y_label_left + result.y_label_width + kTickLength + 1;
    // Room for half a y label (or half an arrow) above the top row and half a time label right
    // of the last column.
    const int top = result.title.bottom() + 1 +
                    std::max({kMargin, axis_font_.height() / 2, kArrowLength / 2 + 1});
    const int right = width() - kMargin - half_time_label;
    const int bottom = height() - kMargin - kArrowThickness - 1 - time_font_.height() - kTickLength;
    result.plot = QRect(QPoint(left, top), QPoint(right, bottom));
    result.time_label_top = bottom + kTickLength + 1;
    result.arrow_row = result.time_label_top + time_font_.height() + 1 + kArrowThickness / 2;
    result.window = visible_time_window();
    result.y_top = visible_y_top();
    result.y_bottom = visible_y_bottom();
    return result;
}

QRect StripChart::arrow_box(const Layout& layout, ZoomArrow arrow) const {
    const QSize across(kArrowLength, kArrowThickness);
    const QSize upright(kArrowThickness, kArrowLength);
    const auto centred = [](QPoint centre, QSize size) {
        return QRect(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                     size.height());
    };
    switch (arrow) {
        case ZoomArrow::time_left:
            return centred({layout.left_column(), layout.arrow_row}, across);
        case ZoomArrow::time_right:
            return centred({layout.right_column(), layout.arrow_row}, across);
        case ZoomArrow::y_top:
            return centred({layout.arrow_column, layout.top_row()}, upright);
        case ZoomArrow::y_bottom:
            return centred({layout.arrow_column, layout.bottom_row()}, upright);
        case ZoomArrow::none:
            break;
    }
    return {};
}

QPoint StripChart::zoom_arrow_centre(ZoomArrow arrow) const {
    return arrow_box(layout(), arrow).center();
}

StripChart::ZoomArrow StripChart::arrow_at(QPoint position) const {
    const Layout geometry = layout();
    for (const ZoomArrow arrow :
         {ZoomArrow::time_left, ZoomArrow::time_right, ZoomArrow::y_top, ZoomArrow::y_bottom}) {
        const QRect box = arrow_box(geometry, arrow)
                              .adjusted(-kArrowCatch, -kArrowCatch, kArrowCatch, kArrowCatch);
        if (box.contains(position)) {
            return arrow;
        }
    }
    return ZoomArrow::none;
}

QRect StripChart::time_strip(const Layout& layout) const {
    return QRect(QPoint(0, layout.plot.bottom() + 1),
                 QPoint(width() - 1, layout.time_label_top + time_font_.height() - 1));
}

qint64 StripChart::local_offset_ms(const Layout& layout) {
    // The labels of one picture share the offset, and it is looked up once a minute, not at
    // every paint: each look-up asks the C library, which checks the zone file on disk. Zones
    // change their offset on whole minutes (whole hours, in practice), and a zone chosen anew
    // shows within the minute.
    constexpr qint64 kMinuteMs = 60'000;
    const qint64 end = layout.window.end_ms;
    const qint64 minute = end / kMinuteMs - (end % kMinuteMs < 0 ? 1 : 0);
    if (minute != offset_minute_) {
        offset_minute_ = minute;
        offset_ms_ =
            QDateTime::fromMSecsSinceEpoch(minute * kMinuteMs).offsetFromUtc() * qint64{1000};
    }
    return offset_ms_;
}

std::int64_t StripChart::first_changed_column(const PlotFrame& frame) const {
    // The column before the oldest new point holds the start of its join.
    return frame.grid.column_of(unpainted_from_ms_) - frame.first_column - 1;
}

std::int64_t StripChart::last_changed_column(const PlotFrame& frame) const {
    // Right of the newest point (while the chart fills) nothing changes but the column next
    // to it, where the painter ends the stroke of a column that holds a single point.
    return frame.grid.column_of(newest_ms_) - frame.first_column + 1;
}

StripChart::PlotFrame StripChart::plot_frame(const Layout& layout, qreal ratio) const {
    PlotFrame frame;
    frame.ratio = ratio;
    frame.device = QRect(
        QPoint(device_edge(layout.left_column(), ratio), device_edge(layout.top_row(), ratio)),
        QPoint(device_edge(layout.right_column() + 1, ratio) - 1,
               device_edge(layout.bottom_row() + 1, ratio) - 1));
    const double whole = std::round(ratio);
    frame.step = whole >= 1 && whole == ratio ? static_cast<int>(whole) : 1;
    // The window's span over one column less than the plot has, so that a window from its
    // oldest to its newest point shows both.
    const int columns = std::max(frame.columns(), 2);
    frame.grid = {std::max<qint64>(layout.window.end_ms - layout.window.start_ms, 1), columns - 1};
    if (const std::optional<qint64> oldest = oldest_time_ms()) {
        // Fills from the oldest point until the newest reaches the right end, then follows it.
        const std::int64_t from_oldest = align_down(frame.grid.column_of(*oldest), frame.step);
        const std::int64_t to_newest =
            align_down(frame.grid.column_of(newest_ms_), frame.step) + frame.step - columns;
        frame.first_column = std::max(from_oldest, to_newest);
    } else {
        frame.first_column = align_down(frame.grid.column_of(layout.window.start_ms), frame.step);
    }
    return frame;
}

StripChart::PlotKey StripChart::plot_key(const Layout& layout, const PlotFrame& frame,
                                         qint64 local_offset_ms) const {
    PlotKey key{frame, layout.y_top, layout.y_bottom, local_offset_ms, generation_, visible_};
    const std::int64_t shown_from = frame.grid.start_ms(frame.first_column);
    for (int track = 0; track < kTrackCount; ++track) {
        // Points per column over the columns they reach, so that a chart still filling from
        // the left is drawn as it will be once full.
        const PointHistory& points = tracks_[track];
        const std::size_t first = points.lower_bound(shown_from);
        std::int64_t reached = 0;
        if (first < points.size()) {
            reached = frame.grid.column_of(points.newest_time_ms()) -
                      std::max(frame.first_column, frame.grid.column_of(points.time_at(first))) + 1;
        }
        key.joined[track] = joins_points_one_by_one(points.size() - first, reached);
        key.bucket[track] = summary_bucket(points, frame.grid, frame.first_column, frame.columns());
    }
    return key;
}

StripChart::TimeLabels StripChart::time_labels(const Layout& layout, const PlotFrame& frame,
                                               qint64 local_offset_ms) const {
    TimeLabels labels;
    if (layout.plot.width() < 4 || layout.plot.height() < 4) {
        return labels;
    }
    const qint64 span = layout.window.end_ms - layout.window.start_ms;
    const int columns = layout.right_column() - layout.left_column() + 1;
    const qint64 step =
        chart_axis::time_tick_step_ms(span, columns, time_font_.widest_width() + kTimeLabelGap);
    for (const qint64 tick : chart_axis::time_ticks(frame.shown(), step, local_offset_ms)) {
        // The logical column that holds the tick's device column.
        const std::int64_t device =
            frame.device.left() + frame.grid.column_of(tick) - frame.first_column;
        const int column =
            static_cast<int>(std::floor((static_cast<double>(device) + 0.5) / frame.ratio));
        labels.emplace_back(column, tick + local_offset_ms);
    }
    return labels;
}

void StripChart::set_title(const QString& title) {
    if (title == title_) {
        return;
    }
    title_ = title;
    title_text_ = title_font_.shape(title_, *this);
    update();
}

void StripChart::prepare_texts() {
    if (!shaping_dpi_.changed(*this)) {
        return;
    }
    title_text_ = title_font_.shape(title_, *this);
    labels_.forget();
}

void StripChart::paintEvent(QPaintEvent* event) {
    prepare_texts();
    const QRegion& dirty = event->region();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(title_font_.font());
    const Layout geometry = layout();
    const bool has_plot = geometry.plot.width() >= 4 && geometry.plot.height() >= 4;
    const QBrush background = palette().brush(backgroundRole());
    for (const QRect& area : has_plot ? dirty - QRegion(geometry.plot) : dirty) {
        painter.fillRect(area, background);
    }
    if (dirty.intersects(geometry.title)) {
        title_text_.draw(painter, geometry.title, Qt::AlignHCenter | Qt::AlignVCenter);
    }
    if (!has_plot) {
        painted_time_labels_.clear();
        return;  // too small for a plot: the title alone
    }
    paint_y_axis(painter, geometry, dirty);
    const qreal scale = painter.deviceTransform().m11();
    const PlotFrame frame = plot_frame(geometry, scale > 0 ? scale : 1.0);
    const TimeLabels labels = paint_time_axis(painter, geometry, frame, dirty);
    const QRect inside = geometry.inside();
    if (dirty.intersects(inside)) {
        grid_columns_.clear();
        for (const auto& [column, local_ms] : labels) {
            grid_columns_.push_back(column);
        }
        StripChartPicture::Changed changed;
        if (unpainted_from_ms_ != std::numeric_limits<qint64>::max()) {
            changed.first = first_changed_column(frame);
        }
        changed.last = last_changed_column(frame);
        picture_.refresh(plot_key(geometry, frame, painted_offset_ms_), frame,
                         {labels_.y_label_rows(), grid_columns_}, changed);
        unpainted_from_ms_ = std::numeric_limits<qint64>::max();
        // The whole inside painted on screen, into the window's backing store (render() and
        // grab() paint elsewhere), is where the screen's picture now stands.
        QBackingStore* store = backingStore();
        const QPaintEngine* engine = painter.paintEngine();
        if (dirty.contains(inside) && store && engine &&
            engine->paintDevice() == store->paintDevice()) {
            screen_first_column_ = frame.first_column;
        }
        const QRect& device = frame.device;
        const QImage& image = picture_.image();
        painter.drawImage(QRectF(device.left() / frame.ratio, device.top() / frame.ratio,
                                 device.width() / frame.ratio, device.height() / frame.ratio),
                          image, QRectF(image.rect()));
        // Over the picture, which moves with the time axis as the marks do.
        const chart_axis::TimeWindow shown = frame.shown();
        for (const Mark& mark : marks_) {
            if (mark.time_ms < shown.start_ms || mark.time_ms > shown.end_ms) {
                continue;
            }
            const std::int64_t column = frame.grid.column_of(mark.time_ms) - frame.first_column;
            fill_column(painter, geometry.left_column() + static_cast<int>(column / frame.step),
                        inside.top(), inside.bottom(),
                        mark.tripped ? QColor(0xd0, 0x00, 0x00) : QColor(0x00, 0x90, 0x00));
        }
    }
    const QColor frame_colour = palette().color(QPalette::ButtonText);
    const QRect& plot = geometry.plot;
    fill_row(painter, plot.top(), plot.left(), plot.right(), frame_colour);
    fill_row(painter, plot.bottom(), plot.left(), plot.right(), frame_colour);
    fill_column(painter, plot.left(), plot.top(), plot.bottom(), frame_colour);
    fill_column(painter, plot.right(), plot.top(), plot.bottom(), frame_colour);
    paint_arrows(painter, geometry);
}

void StripChart::paint_y_axis(QPainter& painter, const Layout& layout, const QRegion& dirty) {
    const QRect& plot = layout.plot;
    const StripChartLabels::YAxis axis{layout.y_top,     layout.y_bottom,     plot,
                                       layout.top_row(), layout.bottom_row(), layout.y_label_width};
    const QColor text_colour = palette().color(QPalette::ButtonText);
    painter.setFont(axis_font_.font());
    painter.setPen(text_colour);
    for (const StripChartLabels::YLabel& label : labels_.y_labels(axis, axis_font_, *this)) {
        fill_row(painter, label.row, plot.left() - kTickLength, plot.left() - 1, text_colour);
        const QRect box(layout.y_label_left, label.row - axis_font_.height() / 2,
                        layout.y_label_width, axis_font_.height());
        if (dirty.intersects(box)) {
            label.text.draw(painter, box, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

StripChart::TimeLabels StripChart::paint_time_axis(QPainter& painter, const Layout& layout,
                                                   const PlotFrame& frame, const QRegion& dirty) {
    const QRect& plot = layout.plot;
    const int label_width = time_font_.widest_width();
    painted_offset_ms_ = local_offset_ms(layout);
    TimeLabels labels = time_labels(layout, frame, painted_offset_ms_);
    if ((QRegion(time_strip(layout)) - dirty).isEmpty()) {
        painted_time_labels_ = labels;
    } else if (labels != painted_time_labels_) {
        // The labels moved without a new point asking for it (the local offset changed):
        // the strip follows at the next paint.
        update(time_strip(layout));
    }
    const QColor text_colour = palette().color(QPalette::ButtonText);
    painter.setFont(time_font_.font());
    painter.setPen(text_colour);
    labels_.begin_time_labels();
    for (const auto& [column, local_ms] : labels) {
        fill_column(painter, column, plot.bottom() + 1, plot.bottom() + kTickLength, text_colour);
        // Every label in view keeps its text, drawn or not.
        const PreparedText& text = labels_.time_label(
            local_ms / 1000 - (local_ms % 1000 < 0 ? 1 : 0), time_format_text_, time_font_, *this);
        const QRect box(column - label_width, layout.time_label_top, 2 * label_width,
                        time_font_.height());
        if (dirty.intersects(box)) {
            text.draw(painter, box, Qt::AlignHCenter | Qt::AlignTop);
        }
    }
    labels_.end_time_labels();
    return labels;
}

void StripChart::paint_arrows(QPainter& painter, const Layout& layout) const {
    painter.setPen(Qt::NoPen);
    painter.setBrush(chart_colours::kArrows);
    constexpr int kHalfWidth = kArrowThickness / 2;
    constexpr int kLength = kArrowLength / 2 - 1;
    for (const ZoomArrow arrow : {ZoomArrow::time_left, ZoomArrow::time_right}) {
        const QPoint centre = arrow_box(layout, arrow).center();
        painter.drawPolygon(
            triangle(centre + QPoint(-kArrowLength / 2, 0), -1, 0, kLength, kHalfWidth));
        painter.drawPolygon(
            triangle(centre + QPoint(kArrowLength / 2, 0), 1, 0, kLength, kHalfWidth));
    }
    for (const ZoomArrow arrow : {ZoomArrow::y_top, ZoomArrow::y_bottom}) {
        const QPoint centre = arrow_box(layout, arrow).center();
        painter.drawPolygon(
            triangle(centre + QPoint(0, -kArrowLength / 2), 0, -1, kLength, kHalfWidth));
        painter.drawPolygon(
            triangle(centre + QPoint(0, kArrowLength / 2), 0, 1, kLength, kHalfWidth));
    }
    painter.setBrush(Qt::NoBrush);
}

void StripChart::mousePressEvent(QMouseEvent* event) {
    const ZoomArrow arrow =
        event->button() == Qt::LeftButton ? arrow_at(event->position().toPoint()) : ZoomArrow::none;
    if (arrow == ZoomArrow::none) {
        QWidget::mousePressEvent(event);
        return;
    }
    drag_ = {arrow, event->position().toPoint(), time_span_ms(), y_zoom_};
    event->accept();
}

void StripChart::mouseMoveEvent(QMouseEvent* event) {
    emit mouse_moved();
    const QPoint position = event->position().toPoint();
    if (drag_.arrow != ZoomArrow::none) {
        drag_to(position);
        event->accept();
        return;
    }
    const ZoomArrow hovered = arrow_at(position);
    if (hovered == ZoomArrow::none) {
        unsetCursor();
    } else {
        setCursor(is_time_arrow(hovered) ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void StripChart::drag_to(QPoint position) {
    // Outward (away from the plot's middle) stretches the axis: a shorter span, zoomed in.
    const QPoint moved = position - drag_.start;
    int outward = 0;
    switch (drag_.arrow) {
        case ZoomArrow::time_left:
            outward = -moved.x();
            break;
        case ZoomArrow::time_right:
            outward = moved.x();
            break;
        case ZoomArrow::y_top:
            outward = -moved.y();
            break;
        case ZoomArrow::y_bottom:
            outward = moved.y();
            break;
        case ZoomArrow::none:
            return;
    }
    const double factor = std::exp2(-outward / kPixelsPerDoubling);
    if (is_time_arrow(drag_.arrow)) {
        const qint64 longest = longest_span_ms();
        const double span = static_cast<double>(drag_.span_ms) * factor;
        whole_history_ = span >= static_cast<double>(longest);
        span_ms_ = whole_history_
                       ? longest
                       : std::max(kMinTimeSpanMs, static_cast<qint64>(std::llround(span)));
    } else {
        y_zoom_ = std::clamp(drag_.y_zoom * factor, kMinYZoom, kMaxYZoom);
    }
    update();
}

void StripChart::mouseReleaseEvent(QMouseEvent* event) {
    if (drag_.arrow != ZoomArrow::none && event->button() == Qt::LeftButton) {
        drag_to(event->position().toPoint());
        drag_.arrow = ZoomArrow::none;
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void StripChart::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    default_view();
    event->accept();
}

void StripChart::default_view() {
    drag_.arrow = ZoomArrow::none;
    y_zoom_ = 1.0;
    set_zoom_level(0);
}

void StripChart::keyPressEvent(QKeyEvent* event) {
    const auto span_by = [this](double factor) {
        span_ms_ = std::clamp(static_cast<qint64>(static_cast<double>(time_span_ms()) * factor),
                              kMinTimeSpanMs, longest_span_ms());
        whole_history_ = false;
        update();
    };
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            span_by(0.5);
            break;
        case Qt::Key_Minus:
            span_by(2.0);
            break;
        case Qt::Key_Home:
            default_view();
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

}  // namespace ombrax
