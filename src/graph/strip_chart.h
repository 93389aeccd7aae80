#pragma once

#include <QFont>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "chart/chart_axis.h"
#include "chart/measured_font.h"
#include "chart/prepared_text.h"
#include "graph/point_history.h"
#include "graph/strip_chart_labels.h"
#include "graph/strip_chart_picture.h"

namespace ombrax {

// The temperature strip chart: two tracks of values plotted against their arrival time, under
// a title, with a y-axis between two limits that the program sets.
//
// What each operation means:
//
// | Operation                 | Effect                                                          |
// |---------------------------|-----------------------------------------------------------------|
// | clear()                   | every track loses its points and their memory                   |
// | set_zoom_level(0)         | the default view: a 60 s span whose last column holds the       |
// |                           | newest point (n > 0 widens the span 2^n times, n < 0 narrows it)|
// | set_y_top(v)              | upper end of the y-axis; undoes the user's y zoom               |
// | set_y_bottom(v)           | lower end of the y-axis; undoes the user's y zoom               |
// | select_track(t)           | the track (0 or 1) that set_track_visible applies to            |
// | set_track_visible(b)      | shows or hides the selected track; hidden tracks still record   |
// | add_point(t, v)           | appends v to track t as its newest point, at the time now       |
// | zoom_to_whole_history()   | the span covers every point kept, and keeps doing so            |
//
// The user zooms with the arrows at the chart's edges: dragging the time axis's arrows outward
// stretches the time axis (a shorter span, down to 2 s), inward squeezes it (up to the whole
// history); the y-axis's arrows do the same to the y span about its centre. The last column
// follows the newest point at every span: columns hold fixed stretches of time, so the view
// moves by whole columns. A double-click returns to the default view with the limits the
// program last set.
//
// History: each track keeps its last 2^21 points (29 hours at a point every 50 ms; older
// points are dropped, oldest first) in about 18 MiB, which it allocates as it fills.
class StripChart : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kTrackCount = 2;  // 0 temperature, 1 moving average
    static constexpr std::size_t kPointsPerTrack = PointHistory::kDefaultCapacity;
    static constexpr qint64 kTimeSpanMs = 60'000;  // the default view's span
    static constexpr qint64 kMinTimeSpanMs = 2'000;
    static constexpr double kDesignYTop = 127.0;
    static constexpr double kDesignYBottom = -128.0;

    enum class ZoomArrow { none, time_left, time_right, y_top, y_bottom };

    explicit StripChart(QWidget* parent = nullptr);

    void clear();

    // Limits as the program passes them: equal or inverted limits are drawn as they are.
    // A non-finite limit is ignored, since no axis can show it.
    void set_y_top(double value);
    void set_y_bottom(double value);
    double y_top() const { return y_top_; }
    double y_bottom() const { return y_bottom_; }
    // The limits on screen: the program's, zoomed by the user about their centre.
    double visible_y_top() const;
    double visible_y_bottom() const;

    // Other track numbers are ignored.
    void select_track(int track);
    int selected_track() const { return selected_track_; }
    void set_track_visible(bool visible);
    bool track_visible(int track) const;

    // Unknown tracks and non-finite values are ignored.
    void add_point(int track, double value);
    std::size_t point_count(int track) const;
    std::optional<double> latest_value(int track) const;
    // Bytes held by both tracks' histories right now.
    std::size_t history_bytes() const;

    void set_zoom_level(int level);
    void zoom_to_whole_history();
    bool shows_whole_history() const { return whole_history_; }
    // The span and stretch of time on screen now.
    qint64 time_span_ms() const;
    chart_axis::TimeWindow visible_time_window() const;
    // Where an arrow is drawn, in widget coordinates.
    QPoint zoom_arrow_centre(ZoomArrow arrow) const;

    QString title() const { return title_; }
    void set_title(const QString& title);
    // What follows a value where one is told (assistive technology): " °C" by default.
    QString value_unit() const { return value_unit_; }
    void set_value_unit(const QString& unit) { value_unit_ = unit; }
    QString time_format() const { return time_format_; }

    // A line across the plot at the time now: an alarm's trip (red) or clear (green). The marks
    // go with the points at clear().
    struct Mark {
        qint64 time_ms = 0;
        bool tripped = false;
    };
    void add_mark(bool tripped);
    const std::vector<Mark>& marks() const { return marks_; }

    // Milliseconds since the epoch. The default follows a steady clock anchored to the wall
    // clock at construction, so setting the system time never folds the time axis back.
    void set_clock(std::function<qint64()> now_ms);

    QSize sizeHint() const override;

  signals:
    // The mouse moved over the chart.
    void mouse_moved();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // With the keyboard focus: + and - halve and double the time span, Home is the default
    // view, as the zoom arrows and a double-click are with the mouse.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Layout;
    Layout layout() const;
    using PlotFrame = StripPlotFrame;
    using PlotKey = StripPlotKey;
    PlotFrame plot_frame(const Layout& layout, qreal ratio) const;
    // The first column (of `frame`) that the points the kept picture lacks change.
    std::int64_t first_changed_column(const PlotFrame& frame) const;
    // The last column (of `frame`) that the newest point changes: the one after it.
    std::int64_t last_changed_column(const PlotFrame& frame) const;
    PlotKey plot_key(const Layout& layout, const PlotFrame& frame, qint64 local_offset_ms) const;
    // Rows below the plot that its time ticks and labels take.
    QRect time_strip(const Layout& layout) const;
    // Where the time axis puts its labels: column and tick time, left to right.
    using TimeLabels = std::vector<std::pair<int, qint64>>;
    TimeLabels time_labels(const Layout& layout, const PlotFrame& frame,
                           qint64 local_offset_ms) const;
    qint64 local_offset_ms(const Layout& layout);
    // Texts are shaped for the font as the widget resolves it; a new resolution reshapes them.
    void prepare_texts();
    QRect arrow_box(const Layout& layout, ZoomArrow arrow) const;
    ZoomArrow arrow_at(QPoint position) const;
    void drag_to(QPoint position);
    // The default span and the program's limits: a double-click, or Home.
    void default_view();
    void paint_y_axis(QPainter& painter, const Layout& layout, const QRegion& dirty);
    TimeLabels paint_time_axis(QPainter& painter, const Layout& layout, const PlotFrame& frame,
                               const QRegion& dirty);
    void paint_arrows(QPainter& painter, const Layout& layout) const;
    // The longest span the user may choose: every point kept, and at least the default span.
    qint64 longest_span_ms() const;
    std::optional<qint64> oldest_time_ms() const;

    QString title_;
    QString value_unit_ = QStringLiteral(" \u00B0C");
    QString time_format_;
    MeasuredFont title_font_;
    MeasuredFont axis_font_;  // widest: the widest y label
    MeasuredFont time_font_;  // widest: the widest time label
    double y_top_ = kDesignYTop;
    double y_bottom_ = kDesignYBottom;
    double y_zoom_ = 1.0;  // visible y span / the program's y span
    int selected_track_ = 0;
    std::array<bool, kTrackCount> visible_{true, true};
    std::array<PointHistory, kTrackCount> tracks_;
    std::array<std::optional<double>, kTrackCount> latest_;
    std::function<qint64()> now_ms_;
    qint64 newest_ms_ = 0;  // arrival of the newest point, on any track
    qint64 span_ms_ = kTimeSpanMs;
    bool whole_history_ = false;

    struct Drag {
        ZoomArrow arrow = ZoomArrow::none;
        QPoint start;
        qint64 span_ms = 0;
        double y_zoom = 1.0;
    };
    Drag drag_;

    // Shaped texts: the title for good, the labels in their own keeping.
    ShapingDpi shaping_dpi_;
    PreparedText title_text_;
    StripChartLabels labels_;
    std::string time_format_text_;
    // The time labels as last painted, to tell whether new points move them.
    TimeLabels painted_time_labels_;
    qint64 painted_offset_ms_ = 0;  // the local time's offset from UTC at the last paint
    // The offset looked up last, and the minute it holds for.
    qint64 offset_minute_ = std::numeric_limits<qint64>::min();
    qint64 offset_ms_ = 0;

    // The plot's inside as last drawn, moved and completed at each tick.
    StripChartPicture picture_{tracks_};
    std::int64_t screen_first_column_ = 0;  // the grid column at the left of the screen's picture
    // The oldest point that the kept picture does not show yet.
    qint64 unpainted_from_ms_ = std::numeric_limits<qint64>::max();
    std::uint64_t generation_ = 0;   // counts the clears
    std::vector<int> grid_columns_;  // the time labels' columns, reused between paints
    std::vector<Mark> marks_;
};

}  // namespace ombrax
