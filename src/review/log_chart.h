#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/column_strokes.h"
#include "chart/measured_font.h"
#include "chart/time_columns.h"
#include "review/log_review.h"

namespace ombrax {

// The chart of a whole log, on the chart floor: every run, a line that stops at gaps and restarts,
// the interval summaries as a band of their extremes behind the mean, a crosshair on the entry
// nearest the pointer and the two cursors. Each pixel column draws the extremes of its entries,
// looked up in the log's blocks, so a frame costs the same for a thousand entries or a million.
//
// The mouse: the wheel zooms about the pointer, a drag pans, a drag with the right button (or
// Shift) zooms to the stretch it spans, a click places cursor A, a right click cursor B. The
// keyboard does all of it (keys()).
class LogChart : public QWidget {
    Q_OBJECT

  public:
    // Another log drawn on the chart, by its instants: its entries and the review that tells
    // where its line stops (their owner keeps them while the chart shows them).
    struct Track {
        const LogEntryStore* entries = nullptr;
        const LogReview* review = nullptr;
        QColor colour;
        QString name;
    };

    // What the time axis counts: the rows' own times (local), UTC, or the time since the first
    // entry of the review's log.
    enum class TimeAxis { local, utc, since_start };
    // A note at an instant, drawn as a flag with its text.
    struct Note {
        std::int64_t instant_ms = 0;
        QString text;
    };

    // The entries drawn are the review's.
    explicit LogChart(LogReview& review, QWidget* parent = nullptr);

    void set_time_axis(TimeAxis axis);
    TimeAxis time_axis() const { return time_axis_; }
    // A held scale stays as it is while the view moves (panned or zoomed), instead of fitting
    // the entries in view.
    void hold_values(bool held);
    // A line drawn over the review's log (its moving average), named in the legend; none: none.
    void set_average(std::optional<Track> average);
    void set_notes(std::vector<Note> notes);
    // A log's alarms (its events file): each trip (red) and clear (green) a line across the
    // plot, each time in alarm shaded; E and Shift+E step the crosshair to the next and previous.
    struct AlarmMark {
        std::int64_t instant_ms = 0;
        bool tripped = false;
    };
    struct AlarmShade {
        std::int64_t from_ms = 0;
        std::int64_t to_ms = 0;
    };
    void set_alarms(std::vector<AlarmMark> events, std::vector<AlarmShade> spans);
    const std::vector<AlarmMark>& alarm_marks() const { return alarm_marks_; }
    // The crosshair on the entry nearest the next (or previous) alarm event after (before) the
    // entry under it, or the view's middle; the view moved to show it. False when there is none.
    bool step_to_event(bool forward);

    // The logs compared with the review's, drawn in their colours with a legend that names
    // `own_name` (the review's log) first; none: the review's log alone, without a legend.
    void set_compared(QString own_name, std::vector<Track> compared);
    // A difference of two logs, drawn in a strip of its own under the plot with its own scale;
    // none: no strip.
    void set_difference(std::optional<Track> difference);
    const std::vector<Track>& compared() const { return compared_; }

    // The entry under the crosshair, if any.
    std::optional<std::size_t> pointed() const { return pointed_; }
    void point_at(std::optional<std::size_t> entry);
    // The log grew or was read anew, or the view was changed from outside: painted again.
    void refresh();

    // The keys, as the window lists them.
    static const char* keys();

    // Where the plot lies in the widget, and the column of an instant in it (for tests and the
    // window's own use).
    QRect plot_rect() const;
    // The difference's strip under the plot; empty without one.
    QRect difference_rect() const;
    // The view laid on the plot's columns.
    TimeColumns time_columns() const;
    double column_of(std::int64_t instant_ms) const;
    std::int64_t instant_at(double column) const;
    double row_of(double celsius) const;

    // The time axis's labels: each tick's column, its time of day as the rows there show it,
    // and the date under the first and wherever it turns.
    struct TimeLabel {
        int column = 0;
        std::string time;
        std::string date;
    };
    std::vector<TimeLabel> time_labels() const;

    QSize sizeHint() const override { return {720, 400}; }
    QSize minimumSizeHint() const override { return {320, 200}; }

  signals:
    // The view, the crosshair or a cursor moved: what is read off the chart is read again.
    void changed();
    // The view was set to run `run` (counted from 0) from the keyboard.
    void run_shown(std::size_t run);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    enum class Drag { none, pending_pan, pan, pending_range, range };

    // The temperatures an area's top and bottom rows stand for.
    struct Scale {
        QRect area;
        double top = 1.0;
        double bottom = 0.0;
        double row_of(double celsius) const;
    };

    // The plot and the difference's strip together, as the time axis spans them.
    QRect area_rect() const;
    // `view` laid on the plot's columns.
    TimeColumns columns_of(LogReview::Span view) const;
    // The scale that holds every track's entries in view (none in view: `otherwise`).
    Scale fitted(const QRect& area, const std::vector<Track>& tracks, const Scale& otherwise,
                 bool with_zero) const;
    std::vector<Track> drawn_tracks() const;
    void paint_value_axis(QPainter& painter, const Scale& scale, const QString& unit);
    void paint_axes(QPainter& painter, const QRect& plot);
    void paint_track(QPainter& painter, const Track& track, const Scale& scale);
    void paint_columns(QPainter& painter, const Track& track, const Scale& scale, std::size_t first,
                       std::size_t end);
    void paint_points(QPainter& painter, const Track& track, const Scale& scale, std::size_t first,
                      std::size_t end);
    void paint_legend(QPainter& painter, const QRect& plot);
    void paint_notes(QPainter& painter, const QRect& plot);
    void paint_alarms(QPainter& painter, const QRect& plot, bool shades);
    // A track's band of interval extremes: the review's own in its band colour, another's in
    // a faint tint of its line.
    QColor band_colour(const Track& track) const;
    // The column of entry `entry`, held near the plot however far outside the view it lies.
    int column_of_entry(std::size_t entry) const;
    void paint_between_cursors(QPainter& painter, const QRect& plot);
    void paint_marks(QPainter& painter, const QRect& plot);
    void step_pointer(long steps);
    void keep_in_view(std::size_t entry);
    void zoom_about_pointer(double factor);
    void emit_changed();

    const LogEntryStore& entries_;
    LogReview& review_;
    MeasuredFont axis_font_;
    ColumnStrokes line_;  // reused between frames
    ColumnStrokes band_;
    std::optional<std::size_t> pointed_;
    // The scales of the plot and of the difference's strip, fitted to the entries in view.
    Scale scale_;
    Scale difference_scale_;
    QString own_name_;
    std::vector<Track> compared_;
    std::optional<Track> difference_;
    std::optional<Track> average_;
    std::vector<Note> notes_;
    std::vector<AlarmMark> alarm_marks_;
    std::vector<AlarmShade> alarm_shades_;
    TimeAxis time_axis_ = TimeAxis::local;
    bool values_held_ = false;
    Drag drag_ = Drag::none;
    QPoint pressed_at_;
    LogReview::Span view_when_pressed_;
    int range_end_x_ = 0;
    // The press under way gave the chart the focus: its click places no cursor.
    bool press_took_focus_ = false;
};

}  // namespace ombrax
