/*
 * Draws a log's temperatures against time and turns mouse, wheel and keys into changes of what is
 * shown. The view and cursors A and B live in the LogReview; the widget keeps the crosshair, the
 * drag in progress and the value scale. Input handlers change the review first and then call
 * emit_changed(), which repaints and tells listeners. paintEvent() fits the scale to the entries
 * in view and draws layer by layer. Columns are worked out from the current view whenever they are
 * needed, so nothing has to be refreshed after a pan or a zoom.
 */
#include "review/log_chart.h"

#include "controls/unit_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/chart_axis.h"
#include "chart/chart_colours.h"
#include "chart/pixel_lines.h"
#include "controls/design_fonts.h"
#include "logging/figure_texts.h"

namespace ombrax {

namespace {

namespace colours = chart_colours;
const QColor& kLineColour = colours::kTracks[0];

constexpr int kMargin = 8;
constexpr int kTick = 4;
constexpr int kDragThreshold = 4;   // pixels a press moves before it is a drag
constexpr double kWheelZoom = 0.8;  // a notch of the wheel shows four fifths of the span

QString qt_text(const std::string& text) {
    return QString::fromStdString(text);
}

// Time since the start, to the step's unit: "0:00:30", "1:05", "2 d 03:00"; "-" before it.
std::string elapsed_label(std::int64_t elapsed_ms, std::int64_t step_ms) {
    // A negative time is labelled as its positive counterpart, because division and remainder of
    // negative numbers would put signs inside the parts.
    if (elapsed_ms < 0) {
        return "-" + elapsed_label(-elapsed_ms, step_ms);
    }
    const std::int64_t seconds = elapsed_ms / 1000;
    const std::int64_t days = seconds / 86'400;
    const auto two = [](std::int64_t value) {
        return std::string(value < 10 ? "0" : "") + std::to_string(value);
    };
    // Hours get two digits only behind a day count. With a step of an hour, 97,200,000 ms is
    // 97,200 s, so 1 day and 27 % 24 = 3 hours: "1 d 03:00".
    std::string text = days > 0 ? std::to_string(days) + " d " + two(seconds / 3600 % 24)
                                : std::to_string(seconds / 3600);
    text += ":" + two(seconds / 60 % 60);
    // Seconds appear when the step is not a whole number of minutes, as otherwise each label would
    // end in the same seconds.
    if (step_ms % 60'000 != 0) {
        text += ":" + two(seconds % 60);
    }
    return text;
}

}  // namespace

LogChart::LogChart(LogReview& review, QWidget* parent)
    : QWidget(parent),
      entries_(review.entries()),
      review_(review),
      axis_font_(arial_font(9), QLatin1String("-0000.000")) {
    setFocusPolicy(Qt::StrongFocus);
    // Needed for moves without a pressed button, which carry the crosshair.
    setMouseTracking(true);
    // Qt doesn't clear the background for this widget, so paintEvent() has to fill the whole of it
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Chart of the log"));
}

const char* LogChart::keys() {
    // Written by hand beside keyPressEvent(): a key changed there has to be changed here too.
    return "Left/Right: step the crosshair (Shift: 100 entries) · +/-: zoom · PgUp/PgDn: pan · "
           "Home: whole log · End: follow the end · R: its run · A, B: place a cursor · Del: "
           "remove the cursors · "
           "Z: zoom to A–B · E, Shift+E: next, previous alarm event";
}

void LogChart::refresh() {
    // The entries may have become fewer since the crosshair was set, and its index would then
    // point past the end.
    if (pointed_ && *pointed_ >= entries_.size()) {
        pointed_.reset();
    }
    update();
}

// Sets the crosshair from an entry's index, where an index past the end counts as none. Listeners
// hear of it only when it really moves, so mouse moves within one entry's reach cost no repaint.
void LogChart::point_at(std::optional<std::size_t> entry) {
    if (entry && *entry >= entries_.size()) {
        entry.reset();
    }
    if (entry == pointed_) {
        return;
    }
    pointed_ = entry;
    update();
    emit changed();
}

// The common last step after a change of the view, the cursors or the crosshair. Callers that want
// to keep a crosshair must bring it into view before they come here.
void LogChart::emit_changed() {
    // The crosshair stays on an entry in view only (a zoom or a pan may leave it behind).
    if (pointed_) {
        const std::int64_t instant = entries_.instant_ms(*pointed_);
        if (instant < review_.view().first_ms || instant > review_.view().last_ms) {
            pointed_.reset();
        }
    }
    update();
    emit changed();
}

// The room for both plots together. The left margin holds the widest value label and its tick, the
// bottom one two lines for time and date, and the right one half a label, since a time label is
// centred on its tick. The max() calls keep the rectangle from turning inside out in a tiny
// widget.
QRect LogChart::area_rect() const {
    const int left = kMargin + axis_font_.widest_width() + kTick + 2;
    const int top = kMargin + axis_font_.height();  // room for the cursors' letters
    const int bottom = height() - kMargin - 2 * axis_font_.height() - kTick;
    const int right = width() - kMargin - axis_font_.widest_width() / 2;
    return QRect(QPoint(left, top), QPoint(std::max(left + 1, right), std::max(top + 1, bottom)));
}

// With a difference shown, the main plot takes the upper two thirds less half a line of text. For
// an area 300 high and a line of 14, its bottom is 200 - 7 = 193 rows below the top, and
// difference_rect() starts at 193 + 14 = 207.
QRect LogChart::plot_rect() const {
    QRect area = area_rect();
    if (difference_) {
        area.setBottom(area.top() + area.height() * 2 / 3 - axis_font_.height() / 2);
    }
    return area;
}

QRect LogChart::difference_rect() const {
    if (!difference_) {
        return {};
    }
    QRect area = area_rect();
    area.setTop(plot_rect().bottom() + axis_font_.height());
    return area;
}

TimeColumns LogChart::time_columns() const {
    return columns_of(review_.view());
}

// Takes the view as a parameter because a drag measures by the view it began in, not by the one it
// has already moved.
TimeColumns LogChart::columns_of(LogReview::Span view) const {
    const QRect plot = plot_rect();
    return TimeColumns({view.first_ms, view.last_ms}, plot.left(), plot.left() + plot.width() - 1);
}

double LogChart::column_of(std::int64_t instant_ms) const {
    return time_columns().column_of(instant_ms);
}

std::int64_t LogChart::instant_at(double column) const {
    return time_columns().instant_at(column);
}

// The top value falls on the area's first row and the bottom value on its last, so larger
// temperatures have smaller row numbers.
double LogChart::Scale::row_of(double celsius) const {
    return chart_axis::value_to_row(celsius, top, bottom, area.top(), area.bottom());
}

// Uses the value range of the last paint but the plot rectangle of now, which may have changed
// since through a resize or a difference plot.
double LogChart::row_of(double celsius) const {
    Scale scale = scale_;
    scale.area = plot_rect();
    return scale.row_of(celsius);
}

void LogChart::set_compared(QString own_name, std::vector<Track> compared) {
    // The name stands in the legend beside those of the other logs. The tracks hold pointers to
    // their entries and reviews, which have to live as long as they are drawn here.
    own_name_ = std::move(own_name);
    compared_ = std::move(compared);
    update();
}

void LogChart::set_time_axis(TimeAxis axis) {
    time_axis_ = axis;
    update();
}

void LogChart::hold_values(bool held) {
    // While held, paintEvent() goes on with the value scale it has instead of fitting a new one.
    values_held_ = held;
    update();
}

void LogChart::set_average(std::optional<Track> average) {
    average_ = std::move(average);
    update();
}

void LogChart::set_notes(std::vector<Note> notes) {
    notes_ = std::move(notes);
    update();
}

void LogChart::set_alarms(std::vector<AlarmMark> events, std::vector<AlarmShade> spans) {
    alarm_marks_ = std::move(events);
    alarm_shades_ = std::move(spans);
    update();
}

// Moves the crosshair to the entry nearest the next or previous alarm mark, starting at the
// crosshair or, without one, at the middle of the view. Returns false and changes nothing when
// there is no such mark, or when its nearest entry is the one already pointed at.
bool LogChart::step_to_event(bool forward) {
    if (entries_.empty() || alarm_marks_.empty()) {
        return false;
    }
    const LogReview::Span view = review_.view();
    const std::int64_t from =
        pointed_ ? entries_.instant_ms(*pointed_) : view.first_ms + view.length_ms() / 2;
    std::optional<std::int64_t> found;
    // Looks at all marks for the closest one strictly beyond the start, so they may come in any
    // order. Going forward from 1,000 over 400, 1,500 and 1,200, it takes 1,500 first and then the
    // closer 1,200.
    for (const AlarmMark& mark : alarm_marks_) {
        const bool beyond = forward ? mark.instant_ms > from : mark.instant_ms < from;
        if (beyond && (!found || (forward ? mark.instant_ms < *found : mark.instant_ms > *found))) {
            found = mark.instant_ms;
        }
    }
    const std::optional<std::size_t> entry = found ? review_.nearest(*found) : std::nullopt;
    if (!entry || entry == pointed_) {
        return false;
    }
    pointed_ = entry;
    // An event out of view is brought to its middle. In a view from 0 to 10,000, an event at
    // 14,000 asks for a pan by 14,000 - 5,000 = 9,000.
    if (*found < view.first_ms || *found > view.last_ms) {
        review_.pan(*found - (view.first_ms + view.length_ms() / 2));
    }
    emit_changed();
    return true;
}

// Called twice for a paint: the shades go under the tracks, the lines of the events over them.
void LogChart::paint_alarms(QPainter& painter, const QRect& plot, bool shades) {
    const TimeColumns columns = time_columns();
    if (shades) {
        for (const AlarmShade& shade : alarm_shades_) {
            // Cut to the plot's edges; a span wholly outside ends up with left beyond right and is
            // skipped.
            const int left = std::max(plot.left(), columns.pixel_column_of(shade.from_ms));
            const int right = std::min(plot.right(), columns.pixel_column_of(shade.to_ms));
            if (left <= right) {
                painter.fillRect(
                    QRect(QPoint(left, plot.top() + 1), QPoint(right, plot.bottom() - 1)),
                    colours::kAlarmShade);
            }
        }
        return;
    }
    for (const AlarmMark& mark : alarm_marks_) {
        const int column = columns.pixel_column_of(mark.instant_ms);
        if (column >= plot.left() && column <= plot.right()) {
            fill_column(painter, column, plot.top() + 1, plot.bottom() - 1,
                        mark.tripped ? colours::kAlarmTripped : colours::kAlarmCleared);
        }
    }
}

void LogChart::set_difference(std::optional<Track> difference) {
    difference_ = std::move(difference);
    update();
}

// The order is the legend's, with the log's own track first. paintEvent() walks it backwards, so
// what comes first here lies on top.
std::vector<LogChart::Track> LogChart::drawn_tracks() const {
    std::vector<Track> tracks{{&entries_, &review_, kLineColour, own_name_}};
    if (average_) {
        tracks.push_back(*average_);
    }
    tracks.insert(tracks.end(), compared_.begin(), compared_.end());
    return tracks;
}

// Finds the value range for what the tracks have in view. A track without entries there has no
// say, and if that holds for all of them, the values of the given scale stay and just the area is
// new.
LogChart::Scale LogChart::fitted(const QRect& area, const std::vector<Track>& tracks,
                                 const Scale& otherwise, bool with_zero) const {
    const LogReview::Span view = review_.view();
    std::optional<double> low;
    std::optional<double> high;
    for (const Track& track : tracks) {
        const LogEntryStore& entries = *track.entries;
        const std::size_t first = entries.lower_bound(view.first_ms);
        // The view includes its last instant and lower_bound() finds the first entry not before
        // its argument, hence the + 1 for an end that is excluded.
        const std::size_t end = std::max(first, entries.lower_bound(view.last_ms + 1));
        if (first >= end) {
            continue;
        }
        const LogEntryStore::Extremes extremes = entries.extremes(first, end);
        // Both the summaries' extremes and those of the temperatures count, so that the band and
        // the line fit into the plot.
        const double lowest = std::min(extremes.lowest, extremes.lowest_temperature);
        const double highest = std::max(extremes.highest, extremes.highest_temperature);
        low = low ? std::min(*low, lowest) : lowest;
        high = high ? std::max(*high, highest) : highest;
    }
    if (!low || !high) {
        Scale kept = otherwise;  // nothing in view: the scale stays
        kept.area = area;
        return kept;
    }
    // For the difference plot, which draws a line at zero.
    if (with_zero) {
        low = std::min(*low, 0.0);
        high = std::max(*high, 0.0);
    }
    // A flat stretch is drawn in the middle of a tenth of a degree.
    if (*high - *low < 0.1) {
        // For values from 20.00 to 20.04 the middle is 20.02 and the range becomes 19.97 to 20.07.
        // This also keeps the range from being zero, which couldn't be mapped to rows.
        const double middle = (*low + *high) / 2.0;
        low = middle - 0.05;
        high = middle + 0.05;
    }
    // A twentieth of the range is added at each end to keep the line off the frame.
    const double pad = (*high - *low) * 0.05;
    return Scale{area, *high + pad, *low - pad};
}

void LogChart::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRect plot = plot_rect();
    const std::vector<Track> tracks = drawn_tracks();
    // An empty area means that nothing has been fitted yet, so the first paint fits even when the
    // values are held.
    if (!values_held_ || scale_.area.isEmpty()) {
        scale_ = fitted(plot, tracks, scale_, false);
    }
    // Set apart from the fit, because a held scale still has to follow the widget's size.
    scale_.area = plot;
    painter.fillRect(plot, colours::kPlotBackground);
    if (difference_) {
        difference_scale_ = fitted(difference_rect(), {*difference_}, difference_scale_, true);
        painter.fillRect(difference_scale_.area, colours::kPlotBackground);
    }
    paint_axes(painter, plot);
    painter.save();
    // Keeps what is drawn from here on inside the frame, including the lines that run to entries
    // beyond the view.
    painter.setClipRect(plot.adjusted(1, 1, -1, -1));
    paint_between_cursors(painter, plot);
    paint_alarms(painter, plot, true);
    // The compared logs under the review's own, which is read off; its average over it.
    for (std::size_t track = tracks.size(); track-- > 0;) {
        // The average is known by its entries pointer and left for after the loop, so that it
        // covers the log's own line.
        if (!average_ || tracks[track].entries != average_->entries) {
            paint_track(painter, tracks[track], scale_);
        }
    }
    if (average_) {
        paint_track(painter, *average_, scale_);
    }
    // The crosshair, the cursors and the notes must stay readable, so they follow the event lines
    // and the tracks.
    paint_alarms(painter, plot, false);
    paint_notes(painter, plot);
    paint_marks(painter, plot);
    if (difference_) {
        painter.setClipRect(difference_scale_.area.adjusted(1, 1, -1, -1));
        paint_between_cursors(painter, difference_scale_.area);
        // The difference was fitted with zero in its range, so this line has a row in the lower
        // plot when entries are in view.
        const int zero = static_cast<int>(std::lround(difference_scale_.row_of(0.0)));
        fill_row(painter, zero, difference_scale_.area.left() + 1,
                 difference_scale_.area.right() - 1, colours::kPointer);
        paint_track(painter, *difference_, difference_scale_);
    }
    // Drops the clipping, which would otherwise cut off the frames, the legend and the focus line.
    painter.restore();
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot.adjusted(0, 0, -1, -1));
    if (difference_) {
        painter.drawRect(difference_scale_.area.adjusted(0, 0, -1, -1));
    }
    paint_legend(painter, plot);
    if (hasFocus()) {
        QPen focus(palette().color(QPalette::Highlight), 1, Qt::DotLine);
        painter.setPen(focus);
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    if (entries_.empty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("No entries yet"));
    }
}

void LogChart::paint_value_axis(QPainter& painter, const Scale& scale, const QString& unit) {
    const QColor text_colour = palette().color(QPalette::WindowText);
    const int line = axis_font_.height();
    const QRect& area = scale.area;
    const int label_right = area.left() - kTick - 2;
    painter.setPen(text_colour);
    // The main plot passes no unit, since paint_axes() has already written it in the top margin.
    if (!unit.isEmpty()) {
        painter.drawText(QRect(kMargin, area.top() - line, label_right - kMargin, line),
                         Qt::AlignRight | Qt::AlignTop, unit);
    }
    // Round values, a label every two lines of text or more.
    const int most_labels = std::max(2, area.height() / (2 * line));
    // The limit grows with the height: 280 rows and lines of 14 allow 280 / 28 = 10 labels. Ticks
    // that fall on the frame or beyond it are left out below.
    for (const double value : chart_axis::nice_ticks(scale.bottom, scale.top, most_labels)) {
        const int row = static_cast<int>(std::lround(scale.row_of(value)));
        if (row <= area.top() || row >= area.bottom()) {
            continue;
        }
        fill_row(painter, row, area.left() + 1, area.right() - 1, colours::kGrid);
        fill_row(painter, row, area.left() - kTick, area.left() - 1, text_colour);
        painter.drawText(QRect(kMargin, row - line / 2, label_right - kMargin, line),
                         Qt::AlignRight | Qt::AlignVCenter,
                         qt_text(chart_axis::scale_label(value)));
    }
}

// Leaves the axis font and the text colour set on the painter. Both value scales must have been
// fitted before, as the grid and its labels are laid out from them.
void LogChart::paint_axes(QPainter& painter, const QRect& plot) {
    painter.setFont(axis_font_.font());
    const QColor text_colour = palette().color(QPalette::WindowText);
    const int line = axis_font_.height();
    painter.setPen(text_colour);
    const QString unit = unit_label(entries_.unit());
    painter.drawText(QRect(kMargin, kMargin - 2, plot.left() - kTick - 2 - kMargin, line),
                     Qt::AlignRight | Qt::AlignTop, unit);
    paint_value_axis(painter, scale_, QString());
    if (difference_) {
        paint_value_axis(painter, difference_scale_, QString::fromUtf8("Δ") + unit);
    }
    // Times of day as the rows show them, with the date under the first and wherever it turns.
    const QRect area = area_rect();
    const int label_width = painter.fontMetrics().horizontalAdvance(QStringLiteral("00:00:00"));
    for (const TimeLabel& label : time_labels()) {
        // The time axis is shared: its grid lines cross both plots, while the ticks and labels
        // stand once, under the whole area.
        fill_column(painter, label.column, plot.top() + 1, plot.bottom() - 1, colours::kGrid);
        if (difference_) {
            fill_column(painter, label.column, difference_scale_.area.top() + 1,
                        difference_scale_.area.bottom() - 1, colours::kGrid);
        }
        fill_column(painter, label.column, area.bottom() + 1, area.bottom() + kTick, text_colour);
        // Two label widths wide and centred on the tick, so the date, which is longer than the
        // time, has room as well.
        const QRect time_box(label.column - label_width, area.bottom() + kTick + 1, 2 * label_width,
                             line);
        painter.drawText(time_box, Qt::AlignHCenter | Qt::AlignTop, qt_text(label.time));
        if (!label.date.empty()) {
            painter.drawText(time_box.translated(0, line), Qt::AlignHCenter | Qt::AlignTop,
                             qt_text(label.date));
        }
    }
}

void LogChart::paint_legend(QPainter& painter, const QRect& plot) {
    // The log alone needs no name; the legend appears once there is a second track to tell it
    // from.
    if (compared_.empty() && !difference_ && !average_) {
        return;
    }
    std::vector<Track> named = drawn_tracks();
    if (difference_) {
        named.push_back(*difference_);
    }
    painter.setFont(axis_font_.font());
    const QFontMetrics metrics = painter.fontMetrics();
    int width = 0;
    for (const Track& track : named) {
        width = std::max(width, metrics.horizontalAdvance(track.name));
    }
    const int line = metrics.height();
    const int swatch = 18;
    // Wide enough for the longest name: at 100 pixels the box is 100 + 18 + 16 = 134 wide, which
    // leaves 134 - 18 - 14 = 102 for the text. When the plot is narrower, the next step cuts the
    // box and the names lose their middle.
    QRect box(plot.left() + 6, plot.top() + 6, width + swatch + 16,
              static_cast<int>(named.size()) * line + 8);
    box.setRight(std::min(box.right(), plot.right() - 6));
    painter.fillRect(box, colours::kPointerLabel);
    painter.setPen(colours::kPointer);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    int y = box.top() + 4;
    for (const Track& track : named) {
        const int middle = y + line / 2;
        painter.fillRect(QRect(box.left() + 5, middle - 1, swatch, 3), track.colour);
        painter.setPen(palette().color(QPalette::WindowText));
        const int text_width = box.width() - swatch - 14;
        painter.drawText(QRect(box.left() + swatch + 10, y, text_width, line),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(track.name, Qt::ElideMiddle, text_width));
        y += line;
    }
}

void LogChart::paint_notes(QPainter& painter, const QRect& plot) {
    if (notes_.empty()) {
        return;
    }
    painter.setFont(axis_font_.font());
    const QFontMetrics metrics = painter.fontMetrics();
    const TimeColumns columns = time_columns();
    int row = 0;  // notes close together stand on rows of their own, four at most
    // Lower than any column, so the first flag starts on the bottom row.
    int last_right = std::numeric_limits<int>::min();
    for (const Note& note : notes_) {
        const int column = columns.pixel_column_of(note.instant_ms);
        if (column < plot.left() || column > plot.right()) {
            continue;
        }
        fill_column(painter, column, plot.top() + 1, plot.bottom() - 1, colours::kNote);
        const QString text = metrics.elidedText(note.text, Qt::ElideRight, 160);
        QRect flag(column, 0, metrics.horizontalAdvance(text) + 8, metrics.height() + 2);
        // A flag is compared with the one before it only, so this works on notes in the order of
        // their times. With flags 60 wide at columns 100, 130 and 400, the second begins under the
        // first and goes one row up, and the third is back on the bottom row. After the fourth row
        // the stacking starts again at the bottom.
        row = column <= last_right ? (row + 1) % 4 : 0;
        flag.moveTop(plot.bottom() - (row + 1) * (flag.height() + 2) - 2);
        // Near the right edge the flag hangs to the left of its line instead.
        if (flag.right() > plot.right() - 1) {
            flag.moveRight(column);
        }
        last_right = flag.right();
        painter.fillRect(flag, colours::kNoteLabel);
        painter.setPen(colours::kNote);
        painter.drawRect(flag.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(flag, Qt::AlignCenter, text);
    }
}

// Chooses the ticks in view and their texts, without drawing. The step comes from the length of
// the view and the plot's width, with 1.6 label widths asked for each label so that neighbours
// stay apart.
std::vector<LogChart::TimeLabel> LogChart::time_labels() const {
    const QRect plot = plot_rect();
    const LogReview::Span view = review_.view();
    const int label_width =
        QFontMetrics(axis_font_.font(), this).horizontalAdvance(QStringLiteral("00:00:00"));
    const std::int64_t step =
        chart_axis::time_tick_step_ms(view.length_ms(), plot.width(), label_width * 1.6);
    // The rows' time less the instant, at an instant: the offset of the entry there (the ticks
    // are laid by the view's first, each labelled by its own, past a change of the clocks too).
    const std::int64_t start = entries_.empty() ? view.first_ms : entries_.instant_ms(0);
    const auto offset_at = [this, start](std::int64_t instant) -> std::int64_t {
        if (time_axis_ == TimeAxis::utc) {
            return 0;
        }
        // The shown time is the instant plus this offset, so taking the first entry's instant away
        // gives the time elapsed.
        if (time_axis_ == TimeAxis::since_start) {
            return -start;
        }
        if (entries_.empty()) {
            return 0;
        }
        // The first entry at or after the instant, or the last one for a tick beyond the end. The
        // check for an empty log has to come first, because size() - 1 would wrap.
        const std::size_t at = std::min(entries_.lower_bound(instant), entries_.size() - 1);
        return entries_.shown_time_ms(at) - entries_.instant_ms(at);
    };
    const char* format = step % 60'000 == 0 ? "%H:%M" : "%H:%M:%S";
    const TimeColumns columns = time_columns();
    std::vector<TimeLabel> labels;
    std::string last_date;
    for (const std::int64_t tick :
         chart_axis::time_ticks({view.first_ms, view.last_ms}, step, offset_at(view.first_ms))) {
        const int column = columns.pixel_column_of(tick);
        if (column <= plot.left() || column >= plot.right()) {
            continue;
        }
        const std::int64_t shown = tick + offset_at(tick);
        const std::int64_t day_ms = 86'400'000;
        if (time_axis_ == TimeAxis::since_start) {
            labels.push_back({column, elapsed_label(shown, step), {}});
            continue;
        }
        // The remainder of a negative number is negative in C++, so a day is added before the
        // second one. A shown time of -1,000 ms becomes 86,399,000 ms, which is second 86,399 of
        // the day, or 23:59:59.
        const std::int64_t seconds_of_day = ((shown % day_ms + day_ms) % day_ms) / 1000;
        TimeLabel label{column, chart_axis::format_time_of_day(format, seconds_of_day), {}};
        const std::string date = figure_texts::moment_text(shown).substr(0, 10);
        // Compared with the last label kept, not the last tick, so the first label that is drawn
        // carries a date even if ticks before it were left out.
        if (date != last_date) {
            label.date = date;
            last_date = date;
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

// Picks the entries to draw and one of two ways to draw them, by how many there are for the width.
// Used for the log itself, the average, the compared logs and the difference alike.
void LogChart::paint_track(QPainter& painter, const Track& track, const Scale& scale) {
    const LogEntryStore& entries = *track.entries;
    const LogReview::Span view = review_.view();
    std::size_t first = entries.lower_bound(view.first_ms);
    std::size_t end = std::max(first, entries.lower_bound(view.last_ms + 1));
    // One entry beyond each edge, so that a line leaving the view is drawn to the edge.
    first = first > 0 ? first - 1 : first;
    // The minimum also matters for a log that ends inside the view, where there is no further
    // entry.
    end = std::min(end + 1, entries.size());
    if (first >= end) {
        return;
    }
    // Fewer entries than about two a column: each entry is a point on a line; else each column
    // draws the extremes of its entries.
    if (joins_points_one_by_one(end - first, scale.area.width())) {
        paint_points(painter, track, scale, first, end);
    } else {
        paint_columns(painter, track, scale, first, end);
    }
}

QColor LogChart::band_colour(const Track& track) const {
    // The log's own band has a fixed colour; the others get their track's colour, thinned so that
    // lines beneath show through.
    if (track.entries == &entries_) {
        return colours::kBand;
    }
    QColor faint = track.colour;
    faint.setAlpha(60);
    return faint;
}

// Draws a smooth line through single entries, stretch by stretch. An entry that isn't joined to
// the one before it starts a new stretch, so no line crosses a gap.
void LogChart::paint_points(QPainter& painter, const Track& track, const Scale& scale,
                            std::size_t first, std::size_t end) {
    const LogEntryStore& entries = *track.entries;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const TimeColumns columns = time_columns();
    const auto point_of = [&](std::size_t index, double celsius) {
        return QPointF(columns.column_of(entries.instant_ms(index)), scale.row_of(celsius));
    };
    // The stretches a line joins, each drawn on its own.
    std::size_t begin = first;
    while (begin < end) {
        std::size_t stop = begin + 1;
        // joined(i) is asked about the link from entry i to the next. If 0 to 1 and 1 to 2 are
        // joined but 2 to 3 is not, the first stretch is 0 to 2 and the next begins at 3.
        while (stop < end && track.review->joined(stop - 1)) {
            ++stop;
        }
        // The band's outline runs forward along the highest values and back along the lowest,
        // which closes it into one polygon.
        if (entries.has_summaries()) {
            QPolygonF band;
            for (std::size_t index = begin; index < stop; ++index) {
                band << point_of(index, entries.highest(index));
            }
            // The index is unsigned, so it is tested before it is lowered; counting down with >= 0
            // would never end.
            for (std::size_t index = stop; index-- > begin;) {
                band << point_of(index, entries.lowest(index));
            }
            painter.setPen(band_colour(track));
            painter.setBrush(band_colour(track));
            painter.drawPolygon(band);
        }
        QPolygonF line;
        for (std::size_t index = begin; index < stop; ++index) {
            line << point_of(index, entries.temperature(index));
        }
        painter.setPen(QPen(track.colour, 1.5));
        painter.setBrush(Qt::NoBrush);
        // A line needs two points; an entry alone becomes visible through the dot below.
        if (line.size() > 1) {
            painter.drawPolyline(line);
        }
        // Entries far apart, or one alone, are marked as well.
        if (line.size() == 1 || (end - first) * 8 < static_cast<std::size_t>(scale.area.width())) {
            // Dots are set when entries lie more than about eight columns apart: in a plot 800
            // wide, 99 entries get them (792 < 800) and 100 do not.
            painter.setBrush(track.colour);
            for (const QPointF& point : line) {
                painter.drawEllipse(point, 2.5, 2.5);
            }
        }
        begin = stop;
    }
    // Turned off again for the tracks and marks that follow, which are laid on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

// Draws many entries with one upright stroke a column, from the lowest to the highest value in it,
// so a short spike is not lost. The work grows with the columns as long as lower_bound() and
// extremes() are quick.
void LogChart::paint_columns(QPainter& painter, const Track& track, const Scale& scale,
                             std::size_t first, std::size_t end) {
    const LogEntryStore& entries = *track.entries;
    const int left = scale.area.left() + 1;
    const int right = scale.area.right() - 1;
    const TimeColumns columns = time_columns();
    const auto pixel_row = [&scale](double celsius) {
        return static_cast<int>(std::lround(scale.row_of(celsius)));
    };
    // The two buffers are members shared by all tracks, so the last track's pixels have to go
    // first.
    line_.clear();
    band_.clear();
    std::size_t at = first;
    for (int column = left; column <= right && at < end; ++column) {
        // The entries whose instants round to this column.
        const std::int64_t column_end = columns.instant_at(column + 0.5);
        // The last column takes all that is left, including the entry beyond the right edge, just
        // as the first takes the one before the left edge. The clamp keeps stop from falling
        // behind at.
        const std::size_t stop =
            column == right ? end : std::clamp(entries.lower_bound(column_end), at, end);
        // A column without entries adds nothing, and `at` waits for a later column.
        if (stop == at) {
            continue;
        }
        const LogEntryStore::Extremes extremes = entries.extremes(at, stop);
        if (entries.has_summaries()) {
            const int top = pixel_row(extremes.highest);
            const int bottom = pixel_row(extremes.lowest);
            band_.add(column, top, top, bottom, bottom, false);
        }
        // A gap or a restart before the column's first entry breaks the line.
        line_.add(column, pixel_row(entries.temperature(at)),
                  pixel_row(extremes.highest_temperature), pixel_row(extremes.lowest_temperature),
                  pixel_row(entries.temperature(stop - 1)), at > 0 && track.review->joined(at - 1));
        // Each entry is handed to one column only; the next one starts where this ended.
        at = stop;
    }
    // The band goes first so that the line stays visible on it.
    band_.draw(painter, band_colour(track));
    line_.draw(painter, track.colour);
}

int LogChart::column_of_entry(std::size_t entry) const {
    return time_columns().pixel_column_of(entries_.instant_ms(entry));
}

// Shades the stretch between the cursors, in the main plot and again in the difference plot.
// Cursor B may lie before A, hence the min and max.
void LogChart::paint_between_cursors(QPainter& painter, const QRect& plot) {
    const std::optional<std::size_t> a = review_.cursor(LogReview::Cursor::a);
    const std::optional<std::size_t> b = review_.cursor(LogReview::Cursor::b);
    if (!a || !b) {
        return;
    }
    const int from = column_of_entry(std::min(*a, *b));
    const int to = column_of_entry(std::max(*a, *b));
    painter.fillRect(QRect(QPoint(from, plot.top() + 1), QPoint(to, plot.bottom() - 1)),
                     colours::kBetweenCursors);
}

void LogChart::paint_marks(QPainter& painter, const QRect& plot) {
    const std::optional<std::size_t> a = review_.cursor(LogReview::Cursor::a);
    const std::optional<std::size_t> b = review_.cursor(LogReview::Cursor::b);
    // The letters A and B stand in the margin above the plot, outside the clip that paintEvent()
    // has set.
    painter.setClipping(false);
    for (const auto& [cursor, colour, letter] :
         {std::tuple{a, colours::kCursorA, QStringLiteral("A")},
          std::tuple{b, colours::kCursorB, QStringLiteral("B")}}) {
        if (!cursor) {
            continue;
        }
        const int column = column_of_entry(*cursor);
        // With the clipping off, a cursor out of view has to be left out by hand.
        if (column < plot.left() || column > plot.right()) {
            continue;
        }
        painter.setPen(QPen(colour, 2));
        painter.drawLine(column, plot.top(), column, plot.bottom());
        painter.setPen(colour);
        painter.setFont(arial_font(9, true));
        painter.drawText(QRect(column - 20, kMargin - 2, 40, axis_font_.height()),
                         Qt::AlignHCenter | Qt::AlignTop, letter);
    }
    // Clipped again for the range and the crosshair, which may reach beyond the plot.
    painter.setClipRect(plot.adjusted(1, 1, -1, -1));
    if (drag_ == Drag::range) {
        // A range can be pulled to either side, so its ends are put in order before drawing.
        const int from = std::min(pressed_at_.x(), range_end_x_);
        const int to = std::max(pressed_at_.x(), range_end_x_);
        painter.fillRect(QRect(QPoint(from, plot.top()), QPoint(to, plot.bottom())),
                         colours::kChosenRange);
    }
    if (pointed_) {
        // Kept as a fraction of a column, so that the crosshair sits on the point of an
        // antialiased line.
        const double x = column_of(entries_.instant_ms(*pointed_));
        const double y = row_of(entries_.temperature(*pointed_));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(colours::kPointer, 1, Qt::DashLine));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(QPen(colours::kPointer, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(x, y), 4.0, 4.0);
        // Each compared log read at the crosshair's time.
        for (const Track& track : compared_) {
            if (const std::optional<std::size_t> entry =
                    track.review->within(entries_.instant_ms(*pointed_))) {
                // Drawn at the compared log's own entry, so the ring may stand a little beside the
                // crosshair. A log without an entry there gets none.
                painter.setPen(QPen(track.colour, 1.5));
                painter.drawEllipse(QPointF(column_of(track.entries->instant_ms(*entry)),
                                            row_of(track.entries->temperature(*entry))),
                                    4.0, 4.0);
            }
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The entry's time and temperature beside it, kept inside the plot.
        const QString text =
            qt_text(figure_texts::moment_text(entries_.shown_time_ms(*pointed_)) + "   " +
                    figure_texts::temperature_text(entries_.temperature(*pointed_)) + " " +
                    std::string(unit_symbol(entries_.unit())));
        painter.setFont(axis_font_.font());
        const QFontMetrics metrics = painter.fontMetrics();
        QRect box(0, 0, metrics.horizontalAdvance(text) + 10, metrics.height() + 6);
        // First choice is above and to the right: for a point at 300, 200 and a box 20 high, its
        // corner is at 308, 172. At the right edge it moves to the point's left, and at the top
        // edge below it.
        box.moveTopLeft(QPoint(static_cast<int>(x) + 8, static_cast<int>(y) - box.height() - 8));
        if (box.right() > plot.right() - 2) {
            box.moveRight(static_cast<int>(x) - 8);
        }
        if (box.top() < plot.top() + 2) {
            box.moveTop(static_cast<int>(y) + 8);
        }
        painter.fillRect(box, colours::kPointerLabel);
        painter.setPen(colours::kPointer);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(box, Qt::AlignCenter, text);
    }
}

void LogChart::focusInEvent(QFocusEvent* event) {
    // Qt gives the focus before it delivers the press, so this flag is already set when the button
    // goes down. The release reads and clears it.
    press_took_focus_ = event->reason() == Qt::MouseFocusReason;
    QWidget::focusInEvent(event);
}

// Only notes what the press might become. Whether it is a click or a drag is settled by the moves
// that follow, so the press itself changes nothing on the chart.
void LogChart::mousePressEvent(QMouseEvent* event) {
    pressed_at_ = event->position().toPoint();
    view_when_pressed_ = review_.view();
    // The right button, or Shift with the left, picks a range to zoom to; the left button alone
    // pans.
    const bool range =
        event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    if (range) {
        drag_ = Drag::pending_range;
    } else if (event->button() == Qt::LeftButton) {
        drag_ = Drag::pending_pan;
    }
    range_end_x_ = pressed_at_.x();
}

void LogChart::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Only sideways movement counts, as both drags work along the time axis. Smaller jitters leave
    // the press a click.
    const bool moved = std::abs(at.x() - pressed_at_.x()) >= kDragThreshold;
    if (drag_ == Drag::pending_pan && moved) {
        drag_ = Drag::pan;
    } else if (drag_ == Drag::pending_range && moved) {
        drag_ = Drag::range;
    }
    if (drag_ == Drag::pan) {
        // By the columns of the view the drag began in, which stays put under the pointer.
        const auto by = static_cast<std::int64_t>(std::llround(
            (at.x() - pressed_at_.x()) * columns_of(view_when_pressed_).ms_per_column()));
        // Counted from the view at the press, not from the last move, so rounding does not add up.
        // At 50 ms a column, a drag of 100 pixels to the right shows a view 5,000 ms earlier than
        // at the start.
        review_.show({view_when_pressed_.first_ms - by, view_when_pressed_.last_ms - by});
        emit_changed();
        return;
    }
    if (drag_ == Drag::range) {
        range_end_x_ = at.x();
        update();
        return;
    }
    // While a press is still undecided the crosshair stays where it is.
    if (drag_ == Drag::none) {
        point_at(review_.nearest(instant_at(at.x())));
    }
}

void LogChart::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before anything is emitted or painted, so that the chosen range is no longer drawn.
    const Drag drag = std::exchange(drag_, Drag::none);
    const bool took_focus = std::exchange(press_took_focus_, false);
    const QPoint at = event->position().toPoint();
    if (drag == Drag::range) {
        const std::int64_t from = instant_at(std::min(pressed_at_.x(), at.x()));
        const std::int64_t to = instant_at(std::max(pressed_at_.x(), at.x()));
        review_.show({from, to});
        emit_changed();
        return;
    }
    // Comes after the range, so a drag that also gave the chart the focus still zooms; a pan has
    // been applied by the moves already.
    if (took_focus) {
        return;  // the click that gives the chart the focus is only that
    }
    if (drag == Drag::pending_pan || drag == Drag::pending_range) {
        // A click: cursor A with the left button, B with the right.
        const std::optional<std::size_t> entry = review_.nearest(instant_at(at.x()));
        if (entry) {
            // The button decides, not the kind of press: Shift with the left button starts as a
            // range but, released without a drag, places A.
            review_.place(
                event->button() == Qt::RightButton ? LogReview::Cursor::b : LogReview::Cursor::a,
                *entry);
            pointed_ = entry;
            emit_changed();
        }
    }
}

void LogChart::wheelEvent(QWheelEvent* event) {
    // A notch is 120 units. Two notches forward give 0.8 * 0.8 = 0.64 of the span, one back gives
    // 1 / 0.8 = 1.25. Fine wheels send parts of a notch and zoom by as much less.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0.0) {
        // A purely sideways scroll has no vertical part and is left unaccepted.
        return;
    }
    review_.zoom(std::pow(kWheelZoom, notches), instant_at(event->position().x()));
    emit_changed();
    event->accept();
}

// Pans just far enough to show the entry with a tenth of the view beyond it. In a view from 0 to
// 10,000, an entry at 10,500 asks for a pan by 500 + 1,000 = 1,500. An entry in view moves
// nothing.
void LogChart::keep_in_view(std::size_t entry) {
    const std::int64_t instant = entries_.instant_ms(entry);
    const LogReview::Span view = review_.view();
    if (instant < view.first_ms) {
        review_.pan(instant - view.first_ms - view.length_ms() / 10);
    } else if (instant > view.last_ms) {
        review_.pan(instant - view.last_ms + view.length_ms() / 10);
    }
}

// Moves the crosshair by a number of entries. Without one, the first press just sets it at the
// start of the view, whatever the steps; keys A and B use that with 0 steps.
void LogChart::step_pointer(long steps) {
    if (entries_.empty()) {
        return;
    }
    std::size_t from = 0;
    if (pointed_) {
        from = review_.step(*pointed_, steps);
    } else {
        const auto [first, end] = review_.in_view();
        // With nothing in view the first index may be past the end, so it is held to the last
        // entry.
        from = std::min(first, entries_.size() - 1);
    }
    pointed_ = from;
    // Must come before emit_changed(), which would drop a crosshair that stepped out of view.
    keep_in_view(from);
    emit_changed();
}

void LogChart::zoom_about_pointer(double factor) {
    const LogReview::Span view = review_.view();
    // The zoom is centred on the crosshair, so the entry being looked at stays in view; without a
    // crosshair, on the middle.
    const std::int64_t about =
        pointed_ ? entries_.instant_ms(*pointed_) : view.first_ms + view.length_ms() / 2;
    review_.zoom(factor, about);
    emit_changed();
}

void LogChart::keyPressEvent(QKeyEvent* event) {
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    const LogReview::Span view = review_.view();
    switch (event->key()) {
        case Qt::Key_Left:
            step_pointer(shift ? -100 : -1);
            break;
        case Qt::Key_Right:
            step_pointer(shift ? 100 : 1);
            break;
        case Qt::Key_Plus:
        // The unshifted key on layouts where + shares a key with =.
        case Qt::Key_Equal:
            zoom_about_pointer(0.5);
            break;
        case Qt::Key_Minus:
            zoom_about_pointer(2.0);
            break;
        case Qt::Key_PageUp:
            review_.pan(-view.length_ms() / 2);
            emit_changed();
            break;
        case Qt::Key_PageDown:
            review_.pan(view.length_ms() / 2);
            emit_changed();
            break;
        case Qt::Key_Home:
            review_.show_whole();
            emit_changed();
            break;
        case Qt::Key_End:
            review_.show_end();
            emit_changed();
            break;
        case Qt::Key_R:
            if (pointed_) {
                const std::size_t run = entries_.run_of(*pointed_);
                review_.show_run(run);
                // Listeners learn of the run first and get the general change after it.
                emit run_shown(run);
                emit_changed();
            }
            break;
        case Qt::Key_A:
        case Qt::Key_B:
            if (!pointed_) {
                step_pointer(0);
            }
            // Still unset when the log is empty, and then no cursor is placed.
            if (pointed_) {
                review_.place(
                    event->key() == Qt::Key_A ? LogReview::Cursor::a : LogReview::Cursor::b,
                    *pointed_);
                emit_changed();
            }
            break;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
        case Qt::Key_Escape:
            review_.remove(LogReview::Cursor::a);
            review_.remove(LogReview::Cursor::b);
            emit_changed();
            break;
        case Qt::Key_E:
            step_to_event(!shift);
            break;
        case Qt::Key_Z: {
            const std::optional<std::size_t> a = review_.cursor(LogReview::Cursor::a);
            const std::optional<std::size_t> b = review_.cursor(LogReview::Cursor::b);
            if (a && b) {
                const std::int64_t first = entries_.instant_ms(std::min(*a, *b));
                const std::int64_t last = entries_.instant_ms(std::max(*a, *b));
                // A twentieth of the stretch stays free on each side: for cursors 60,000 ms apart,
                // 3,000 ms before and after.
                const std::int64_t margin = (last - first) / 20;
                review_.show({first - margin, last + margin});
                emit_changed();
            }
            break;
        }
        default:
            QWidget::keyPressEvent(event);
            // Returns before accept(), so a key the chart doesn't use can still reach the parent
            // widget.
            return;
    }
    event->accept();
}

}  // namespace ombrax
