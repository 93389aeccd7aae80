#pragma once

#include <QFont>
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>

#include "timed_point_ring.h"

// The temperature strip chart: two tracks of values plotted against their arrival time, under
// a title, with a y-axis between two limits that the program sets. The newest point stays at
// the right edge once the chart has filled its time span.
class StripChart : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kTrackCount = 2;  // 0 temperature, 1 moving average
    // A point every 50 ms fills the time span with 1200 points; the rest is headroom for
    // faster callers. Older points fall off the ring.
    static constexpr std::size_t kPointsPerTrack = 4096;
    static constexpr qint64 kTimeSpanMs = 60'000;
    static constexpr double kDesignYTop = 127.0;
    static constexpr double kDesignYBottom = -128.0;

    explicit StripChart(QWidget* parent = nullptr);

    // Every track loses its points (and their memory); the limits and visibility stay.
    void clear();

    // Zoom setting; 0 returns to the default view (the time span following the newest point).
    // The y limits are not touched. This chart has only the default view so far.
    void set_zoom_level(int level);

    // Limits as the program passes them: equal or inverted limits are drawn as they are.
    // A non-finite limit is ignored, since no axis can show it.
    void set_y_top(double value);
    void set_y_bottom(double value);
    double y_top() const { return y_top_; }
    double y_bottom() const { return y_bottom_; }

    // The track that the next set_track_visible applies to; other numbers are ignored.
    void select_track(int track);
    int selected_track() const { return selected_track_; }
    void set_track_visible(bool visible);
    bool track_visible(int track) const;

    // Appends `value` to `track` as its newest point, at the time the clock gives now. Hidden
    // tracks keep receiving points. Unknown tracks and non-finite values are ignored.
    void add_point(int track, double value);
    std::size_t point_count(int track) const;
    std::optional<double> latest_value(int track) const;

    QString title() const { return title_; }
    QString time_format() const { return time_format_; }

    // Milliseconds since the epoch. The default follows a steady clock anchored to the wall
    // clock at construction, so setting the system time never folds the time axis back.
    void set_clock(std::function<qint64()> now_ms);

    QSize sizeHint() const override;

  signals:
    // The mouse moved over the chart.
    void mouse_moved();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    struct Layout;
    Layout layout() const;
    void paint_y_axis(QPainter& painter, const Layout& layout) const;
    void paint_time_axis(QPainter& painter, const Layout& layout) const;
    void paint_tracks(QPainter& painter, const Layout& layout) const;

    QString title_;
    QString time_format_;
    QFont title_font_;
    QFont axis_font_;
    QFont time_font_;
    double y_top_ = kDesignYTop;
    double y_bottom_ = kDesignYBottom;
    int selected_track_ = 0;
    std::array<bool, kTrackCount> visible_{true, true};
    std::array<TimedPointRing, kTrackCount> tracks_{TimedPointRing(kPointsPerTrack),
                                                    TimedPointRing(kPointsPerTrack)};
    std::function<qint64()> now_ms_;
    std::optional<qint64> origin_ms_;  // arrival of the first point since the last clear
    qint64 newest_ms_ = 0;             // arrival of the newest point, on any track
};
