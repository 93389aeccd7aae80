/*
 * Shows a log as a chart with its figures, status line and optional histogram, and follows the
 * file on a timer while it grows. open() replaces the log, its review and the chart together,
 * while add() puts further logs beside it. show_tracks() then derives what is drawn with the main
 * line: the compared logs, the moving average and the difference. After a change,
 * show_read_values() brings the panel and histogram up to date and show_status() the bar. The
 * chart is handed plain pointers to stores and reviews owned here, so a track is taken off the
 * chart before what it points to is remade.
 */
#include "viewer/review_window.h"

#include <QSettings>

#include "controls/unit_label.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "chart/chart_colours.h"
#include "common/number_text.h"
#include "controls/design_fonts.h"
#include "controls/native_path.h"
#include "logging/figure_texts.h"
#include "logging/log_records.h"
#include "review/copied_values.h"
#include "review/histogram.h"
#include "review/log_difference.h"
#include "review/time_average.h"
#include "viewer/log_opening.h"
#include "viewer/part_export.h"
#include "viewer/view_picture.h"

namespace ombrax {

ReviewWindow::ReviewWindow(ReviewWindowServices services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      run_dates_asked_(services.run_dates, services.settings) {
    // The widgets must exist before anything below: display_changed(), show_read_values() and
    // show_status() all write into them, even with no log open.
    build();
    // A setting that names no unit leaves the display's initial unit in place.
    if (const std::optional<TemperatureUnit> kept = temperature_unit_named(
            services_.settings.value(QStringLiteral("view/unit")).toString().toStdString())) {
        display_.unit = *kept;
    }
    display_changed();
    // Only the interval is set here. open() starts the timer once there is a log to follow.
    follow_timer_.setInterval(kFollowIntervalMs);
    connect(&follow_timer_, &QTimer::timeout, this, &ReviewWindow::follow_now);
    show_read_values();
    show_status();
    resize(1100, 560);
}

ReviewWindow::~ReviewWindow() = default;

// Makes the second row of controls and connects them. build() calls it before the histogram and
// any chart exist, so nothing in here may reach a handler that uses them.
QHBoxLayout* ReviewWindow::build_view_row() {
    auto* row = new QHBoxLayout;
    auto* time_label = new QLabel(QStringLiteral("&Time:"), this);
    time_axis_box_ = new QComboBox(this);
    // The items must stand in the order of LogChart::TimeAxis, because the index is cast straight
    // to that type and back.
    time_axis_box_->addItems({QStringLiteral("local, as the rows show it"), QStringLiteral("UTC"),
                              QStringLiteral("since the start")});
    time_label->setBuddy(time_axis_box_);
    auto* unit_caption = new QLabel(QStringLiteral("&Unit:"), this);
    unit_box_ = new QComboBox(this);
    // The box index serves both as an index into kTemperatureUnits and, in display_changed(), as
    // the numeric value of the unit, so the array has to keep the order of the enumeration.
    for (const TemperatureUnit unit : kTemperatureUnits) {
        unit_box_->addItem(unit_label(unit));
    }
    unit_caption->setBuddy(unit_box_);
    calibration_edit_ = new QLineEdit(this);
    calibration_edit_->setAccessibleName(QStringLiteral("Calibration of the display"));
    calibration_edit_->setPlaceholderText(QStringLiteral("calibration S=R,S=R"));
    calibration_edit_->setToolTip(
        QStringLiteral("Corrects a log written without a calibration, for its display: pairs of "
                       "the sensor's reading and a reference's, in \u00B0C (25=25.3,80=80.1)"));
    calibration_edit_->setMinimumWidth(
        calibration_edit_->fontMetrics().horizontalAdvance(QStringLiteral("calibration S=R,S=R")) +
        16);
    hold_box_ = new QCheckBox(QStringLiteral("&Hold the °C scale"), this);
    hold_box_->setToolTip(QStringLiteral("The temperature scale stays while the view moves"));
    auto* average_label = new QLabel(QStringLiteral("Moving a&verage:"), this);
    average_box_ = new QSpinBox(this);
    average_box_->setRange(0, 86'400);
    average_box_->setSuffix(QStringLiteral(" s"));
    // The special text stands for the minimum, 0, which show_tracks() takes as no average at all.
    average_box_->setSpecialValueText(QStringLiteral("none"));
    average_box_->setMinimumWidth(
        average_box_->fontMetrics().horizontalAdvance(QStringLiteral("86400 s")) + 40);
    average_label->setBuddy(average_box_);
    histogram_box_ = new QCheckBox(QStringLiteral("Histo&gram"), this);
    note_button_ = new QPushButton(QStringLiteral("&Note…"), this);
    note_button_->setToolTip(QStringLiteral("A note at the crosshair, kept beside the log (N)"));
    alarm_list_ = new QComboBox(this);
    alarm_list_->setAccessibleName(QStringLiteral("Alarm events"));
    // As wide as a time and a short rule: a long event is cut, its whole text in the list.
    alarm_list_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    alarm_list_->setMinimumContentsLength(36);
    alarm_list_->setToolTip(
        QStringLiteral("The log's alarm events: choose one to put the crosshair on it (E, "
                       "Shift+E: the next, the previous)"));
    alarm_list_->hide();
    for (QWidget* widget : std::initializer_list<QWidget*>{
             time_label, time_axis_box_, unit_caption, unit_box_, calibration_edit_, hold_box_,
             average_label, average_box_, histogram_box_, note_button_, alarm_list_}) {
        row->addWidget(widget);
    }
    // Item 0 is the caption with the count, so item 1 is event 0, and choosing the caption does
    // nothing. The upper bound is checked against alarm_events_, since the box is filled
    // separately from it.
    connect(alarm_list_, &QComboBox::activated, this, [this](int index) {
        if (review_ && index > 0 && static_cast<std::size_t>(index) <= alarm_events_.size()) {
            const std::int64_t instant =
                alarm_events_[static_cast<std::size_t>(index) - 1].instant_ms;
            const LogReview::Span view = review_->view();
            if (instant < view.first_ms || instant > view.last_ms) {
                // Moves the view by the distance from its middle to the event. With a view
                // starting at 1,000 ms and 4,000 ms long, the middle is 3,000, and an event at
                // 9,000 asks for a move of 6,000. An event already in view moves nothing.
                review_->pan(instant - (view.first_ms + view.length_ms() / 2));
            }
            chart_->point_at(review_->nearest(instant));
            chart_->refresh();
        }
    });
    row->addStretch(1);
    // Connected only now that the box is filled: adding the first items moves the current index
    // from -1 to 0, which would otherwise call set_time_axis() during construction.
    connect(time_axis_box_, &QComboBox::currentIndexChanged, this,
            [this](int index) { set_time_axis(static_cast<LogChart::TimeAxis>(index)); });
    // The activated signal comes from the user's choice alone. When display_changed() sets the
    // index from code, this does not run, so a unit set from code is not stored as if it had been
    // chosen here.
    connect(unit_box_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < kTemperatureUnits.size()) {
            show_in_unit(kTemperatureUnits[static_cast<std::size_t>(index)]);
        }
    });
    // This signal also comes when the field merely loses the focus. calibrate_display() compares
    // with the calibration in force, so leaving the field unchanged redraws nothing.
    connect(calibration_edit_, &QLineEdit::editingFinished, this, [this] {
        const QString error = calibrate_display(calibration_edit_->text());
        if (!error.isEmpty()) {
            services_.message_boxes.show(error, MessageIcon::Warning);
        }
    });
    connect(hold_box_, &QCheckBox::toggled, this, &ReviewWindow::hold_values);
    connect(average_box_, &QSpinBox::valueChanged, this, &ReviewWindow::show_average);
    connect(histogram_box_, &QCheckBox::toggled, this, &ReviewWindow::show_histogram);
    connect(note_button_, &QPushButton::clicked, this, &ReviewWindow::add_note);
    auto* note_key = new QShortcut(QKeySequence(Qt::Key_N), this);
    connect(note_key, &QShortcut::activated, this, &ReviewWindow::add_note);
    return row;
}

// Switches the unit of everything shown and, with `kept`, stores it for the next start. Storing
// comes before the test for an unchanged unit: a unit first shown without being kept can still be
// kept by choosing it again.
void ReviewWindow::show_in_unit(TemperatureUnit unit, bool kept) {
    if (kept) {
        // Only the first character of the suffix is stored, and the constructor has to find the
        // unit again from that one character.
        services_.settings.setValue(QStringLiteral("view/unit"),
                                    QString::fromLatin1(unit_suffix(unit).data(), 1));
    }
    if (unit == display_.unit) {
        return;
    }
    display_.unit = unit;
    display_changed();
}

// Returns an empty string on success, else the message to show. Blank text removes the
// calibration. Text that does not parse leaves the calibration in force and the typed text as they
// are, so the user can correct it.
QString ReviewWindow::calibrate_display(const QString& text) {
    std::optional<Calibration> calibration;
    if (!text.trimmed().isEmpty()) {
        std::string error;
        calibration = Calibration::parse(text.trimmed().toStdString(), error);
        if (!calibration) {
            return QStringLiteral("The calibration is not applied: ") +
                   QString::fromStdString(error) + QLatin1Char('.');
        }
    }
    // display_changed() releases a held scale and recalculates the tracks, so it runs only for a
    // calibration that really differs.
    if (calibration != display_.calibration) {
        display_.calibration = std::move(calibration);
        display_changed();
    }
    return {};
}

// Carries display_ into the widgets and, if a log is open, into each log and all that is
// calculated from the entries. The constructor calls it too, when there are only widgets to set.
// Whoever changes display_ must call this afterwards.
void ReviewWindow::display_changed() {
    unit_box_->setCurrentIndex(static_cast<int>(display_.unit));
    calibration_edit_->setText(
        display_.calibration ? QString::fromStdString(display_.calibration->text()) : QString());
    const QString unit = unit_label(display_.unit);
    hold_box_->setText(QStringLiteral("&Hold the %1 scale").arg(unit));
    histogram_->set_unit(unit);
    if (!log_) {
        return;
    }
    log_->show_in(display_);
    for (ComparedLog& compared : compared_) {
        compared.log->show_in(display_);
    }
    // The key holds the stretch and whether the cursors bound it, but not the unit. Without this
    // reset, the histogram would keep the counts made in the old unit.
    histogram_key_.reset();
    if (hold_box_->isChecked()) {
        hold_box_->setChecked(false);  // a scale of the other unit would hold nothing in view
    }
    show_tracks();
    show_read_values();
    show_status();
}

// Can be called by the box's signal or by other code. If the box shows another axis, it is set
// first, and its signal calls this method again with both equal, so box and chart cannot disagree.
// hold_values(), show_average(), show_histogram() and show_difference() work in the same two
// steps.
void ReviewWindow::set_time_axis(LogChart::TimeAxis axis) {
    if (time_axis_box_->currentIndex() != static_cast<int>(axis)) {
        time_axis_box_->setCurrentIndex(static_cast<int>(axis));  // comes back here
        return;
    }
    // Before the first log there is no chart. The choice then stays in the box, and put_chart()
    // applies it to the new chart.
    if (chart_) {
        chart_->set_time_axis(axis);
    }
}

void ReviewWindow::hold_values(bool held) {
    if (hold_box_->isChecked() != held) {
        hold_box_->setChecked(held);  // comes back here
        return;
    }
    if (chart_) {
        chart_->hold_values(held);
    }
}

// The spin box limits the value to 0 to 86,400. Asked for 100,000, it goes to 86,400, and its
// signal comes back here with that value. If it stood at 86,400 already, no signal follows and the
// average shown stays as it is.
void ReviewWindow::show_average(int seconds) {
    if (average_box_->value() != seconds) {
        average_box_->setValue(seconds);  // comes back here
        return;
    }
    show_tracks();
    show_read_values();
}

void ReviewWindow::show_histogram(bool shown) {
    if (histogram_box_->isChecked() != shown) {
        histogram_box_->setChecked(shown);  // comes back here
        return;
    }
    histogram_->setVisible(shown);
    // The histogram is counted only while its box is ticked, so ticking it needs this call to fill
    // it. Hiding it keeps histogram_key_, and showing it again over the same stretch counts
    // nothing anew.
    show_read_values();
}

// Hands the chart the whole of notes_ in place of what it had. Call it after each change of notes_
// and after a new chart is put in.
void ReviewWindow::show_notes() {
    if (!chart_) {
        return;
    }
    std::vector<LogChart::Note> shown;
    for (const LogNote& note : notes_) {
        shown.push_back({note.instant_ms, QString::fromStdString(note.text)});
    }
    chart_->set_notes(std::move(shown));
}

// Reads the events kept beside the log again if the size of their file has changed, and returns
// whether it did. The caller must then call show_alarms(), as this changes only the members and
// nothing on the screen.
bool ReviewWindow::load_alarm_events() {
    const std::filesystem::path path = events_path_of(native_path(path_));
    std::error_code failure;
    // Taken before the file is read: if events are added between the two steps, the stored size is
    // the smaller one and the next call reads again. The overload with an error code makes a
    // missing file an empty optional instead of an exception.
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    const std::optional<std::uintmax_t> now =
        failure ? std::nullopt : std::optional<std::uintmax_t>(size);
    if (now == events_size_) {
        return false;
    }
    events_size_ = now;
    ReadEvents events = load_events(path);
    alarm_events_ = std::move(events.events);
    events_error_ = std::move(events.error);
    return true;
}

// Rebuilds the chart's alarm marks and shades from alarm_events_. With `listed` false the combo
// box keeps its items and its current choice, which suits the case where only the end of the log
// has moved.
void ReviewWindow::show_alarms(bool listed) {
    if (!chart_) {
        return;
    }
    std::vector<LogChart::AlarmMark> marks;
    std::vector<LogChart::AlarmShade> shades;
    // An alarm that has not cleared is taken to last until the last entry, so the histories must
    // be made again whenever entries are added. A log without entries uses 0.
    const std::int64_t open_until =
        review_->entries().empty() ? 0
                                   : review_->entries().instant_ms(review_->entries().size() - 1);
    // Kept as a member because time_in_alarm_text() adds up the same spans. It has to be renewed
    // before show_read_values() is called.
    alarm_histories_ = alarm_histories(alarm_events_, open_until);
    for (const AlarmHistory& history : alarm_histories_) {
        for (const AlarmSpan& span : history.spans) {
            shades.push_back({span.from_ms, span.to_ms});
        }
    }
    if (listed) {
        alarm_list_->clear();
        // This caption must stay the first item: the handler of the box subtracts one from the
        // index to find the event.
        alarm_list_->addItem(QStringLiteral("%1 alarm events").arg(alarm_events_.size()));
    }
    for (const AlarmEvent& event : alarm_events_) {
        marks.push_back({event.instant_ms, event.tripped});
        if (!listed) {
            continue;
        }
        // All four texts go into a single arg() call, which fills the places in one pass. A
        // percent sign with a digit in an alarm's name is therefore not taken for a place to fill.
        alarm_list_->addItem(
            QStringLiteral("%1 %2: %3%4")
                .arg(QString::fromStdString(figure_texts::moment_text(event.shown_ms)),
                     QString::fromLatin1(event_name(event.tripped)),
                     QString::fromStdString(event.alarm),
                     event.celsius
                         ? QStringLiteral(" (%1 °C)")
                               .arg(QString::fromStdString(plain_number_text(*event.celsius)))
                         : QString()));
    }
    alarm_list_->setVisible(!alarm_events_.empty());
    chart_->set_alarms(std::move(marks), std::move(shades));
}

// Adds up the time and the trips of all alarms over the measured stretch. Alarms are counted
// separately: two that are tripped over the same 60 s give 120 s. Needs an open log and up-to-date
// alarm_histories_.
QString ReviewWindow::time_in_alarm_text() const {
    const LogReview::Span span = review_->measured_span();
    InAlarm all;
    for (const AlarmHistory& history : alarm_histories_) {
        const InAlarm within = in_alarm_within(history.spans, span.first_ms, span.last_ms);
        all.ms += within.ms;
        all.trips += within.trips;
    }
    return QStringLiteral("%1, %2 %3")
        .arg(QString::fromStdString(figure_texts::duration_text(all.ms)))
        .arg(all.trips)
        .arg(all.trips == 1 ? QStringLiteral("trip") : QStringLiteral("trips"));
}

void ReviewWindow::add_note() {
    if (!review_ || review_->entries().empty()) {
        return;
    }
    const LogEntryStore& entries = review_->entries();
    // The note goes to the crosshair's entry, else to cursor A's, else to the entry nearest the
    // middle of the view. The last choice needs at least one entry, which is why an empty log was
    // turned away above.
    std::optional<std::size_t> at = chart_->pointed();
    if (!at) {
        at = review_->cursor(LogReview::Cursor::a);
    }
    if (!at) {
        at = review_->nearest(review_->view().first_ms + review_->view().length_ms() / 2);
    }
    const std::optional<QString> text = services_.note_text.ask(
        QString::fromStdString(figure_texts::moment_text(entries.shown_time_ms(*at))));
    if (!text || text->trimmed().isEmpty()) {
        return;
    }
    // The new note is added to a copy, and the copy is saved. If saving fails, notes_ and the
    // chart still show what they did before.
    std::vector<LogNote> notes = notes_;
    notes.push_back(
        {entries.instant_ms(*at), entries.shown_time_ms(*at), text->trimmed().toStdString()});
    const std::filesystem::path file = notes_path_of(native_path(path_));
    const std::string error = save_notes(file, notes);
    if (!error.empty()) {
        services_.message_boxes.show(QStringLiteral("The note was not kept."), MessageIcon::Warning,
                                     QString(), QString::fromStdString(error));
        return;
    }
    // Read back from the file instead of taking over the copy, so that the window shows what was
    // really kept, along with any error in reading it.
    ReadNotes kept = load_notes(file);
    notes_ = std::move(kept.notes);
    notes_error_ = std::move(kept.error);
    show_notes();
    show_status();
}

// Lays out the window and connects its controls and keys. No log is open yet and none may be
// needed here; the handlers test review_ or path_, or call methods that do.
void ReviewWindow::build() {
    setWindowTitle(QStringLiteral("Ombrax Log Viewer"));
    // The evaluation program's face, on every platform.
    setFont(arial_font(9));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* bar = new QHBoxLayout;
    open_button_ = new QPushButton(QStringLiteral("&Open…"), this);
    whole_button_ = new QPushButton(QStringLiteral("&Whole log"), this);
    run_button_ = new QPushButton(QStringLiteral("One &run:"), this);
    run_choice_ = new QSpinBox(this);
    run_choice_->setAccessibleName(QStringLiteral("Run"));
    // Runs count from 1 in this box. show_status() raises the upper limit once a log is open.
    run_choice_->setRange(1, 1);
    // Room for a run number of four digits, whatever the runs are when the window is laid out.
    run_choice_->setMinimumWidth(
        run_choice_->fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 40);
    export_button_ = new QPushButton(QStringLiteral("&Export…"), this);
    add_button_ = new QPushButton(QStringLiteral("A&dd…"), this);
    add_button_->setToolTip(
        QStringLiteral("Add a log to the chart, compared with the one shown (Ctrl+Shift+O)"));
    difference_box_ = new QCheckBox(QStringLiteral("D&ifference"), this);
    difference_box_->setToolTip(
        QStringLiteral("The log shown less the first one added, in a strip under the chart"));
    for (QWidget* widget :
         std::initializer_list<QWidget*>{open_button_, add_button_, whole_button_, run_button_,
                                         run_choice_, export_button_, difference_box_}) {
        bar->addWidget(widget);
    }
    follow_button_ = new QPushButton(this);
    follow_button_->setCheckable(true);
    follow_button_->setToolTip(
        QStringLiteral("Whether the view follows the end of the log as it grows (End)"));
    // As wide as its wider text, so that the bar does not move when it changes.
    follow_button_->setText(QStringLiteral("Not following"));
    follow_button_->setMinimumWidth(follow_button_->sizeHint().width());
    bar->addWidget(follow_button_);
    status_ = new QLabel(this);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long status is cut at the window's edge (its whole text is its tooltip): the window
    // keeps its width.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(status_, 1);
    layout->addLayout(bar);
    layout->addLayout(build_view_row());

    // The view as a picture keeps: the chart and the values read off it.
    view_area_ = new QWidget(this);
    auto* middle = new QHBoxLayout(view_area_);
    middle->setContentsMargins(0, 0, 0, 0);
    chart_place_ = new QWidget(view_area_);
    auto* place_layout = new QVBoxLayout(chart_place_);
    place_layout->setContentsMargins(0, 0, 0, 0);
    // Fills the chart's place until the first log is opened. put_chart() then deletes it along
    // with its layout item.
    auto* welcome = new QLabel(
        QStringLiteral("Open a log (Ctrl+O), or drop one here: a tab-separated log or a CSV "
                       "log, as the evaluation program and ombrax-cli write them."),
        chart_place_);
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setWordWrap(true);
    place_layout->addWidget(welcome);
    middle->addWidget(chart_place_, 1);
    auto* side = new QVBoxLayout;
    panel_ = new ReviewPanel(view_area_);
    side->addWidget(panel_, 1);
    histogram_ = new HistogramChart(view_area_);
    // Hidden to agree with histogram_box_, which starts unticked and so sends no signal that would
    // hide it.
    histogram_->hide();
    side->addWidget(histogram_);
    middle->addLayout(side);
    layout->addWidget(view_area_, 1);

    auto* keys = new QLabel(QString::fromUtf8(LogChart::keys()) +
                                QString::fromUtf8(" · Ctrl+S: save the view as a picture · "
                                                  "Ctrl+C: copy the values"),
                            this);
    keys->setWordWrap(true);
    QFont small = keys->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    keys->setFont(small);
    layout->addWidget(keys);

    connect(open_button_, &QPushButton::clicked, this, &ReviewWindow::choose_log);
    connect(add_button_, &QPushButton::clicked, this, &ReviewWindow::choose_added_log);
    connect(difference_box_, &QCheckBox::toggled, this, &ReviewWindow::show_difference);
    auto* add_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this);
    connect(add_key, &QShortcut::activated, this, &ReviewWindow::choose_added_log);
    connect(export_button_, &QPushButton::clicked, this, &ReviewWindow::export_shown);
    connect(whole_button_, &QPushButton::clicked, this, [this] {
        if (review_) {
            review_->show_whole();
            chart_->refresh();
            show_read_values();
        }
    });
    connect(run_button_, &QPushButton::clicked, this, [this] {
        if (review_) {
            // The box counts runs from 1 and the review from 0: choosing 3 shows the run with
            // index 2.
            review_->show_run(static_cast<std::size_t>(run_choice_->value() - 1));
            chart_->refresh();
            show_read_values();
        }
    });
    // A click flips the checkable button by itself. show_read_values() then sets it from
    // follows_end(), so a click while the view already follows the end leaves it shown as
    // following.
    connect(follow_button_, &QPushButton::clicked, this, [this] {
        if (review_) {
            review_->show_end();
            chart_->refresh();
            show_read_values();
        }
    });
    auto* open_key = new QShortcut(QKeySequence::Open, this);
    connect(open_key, &QShortcut::activated, this, &ReviewWindow::choose_log);
    auto* export_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    connect(export_key, &QShortcut::activated, this, &ReviewWindow::export_shown);
    auto* reopen_key = new QShortcut(QKeySequence::Refresh, this);
    // Opening the same path again reads the file afresh and resets declined_runs_. As with any
    // opening, the logs added for comparison are dropped.
    connect(reopen_key, &QShortcut::activated, this, [this] {
        if (!path_.isEmpty()) {
            open(path_);
        }
    });
    auto* save_key = new QShortcut(QKeySequence::Save, this);
    connect(save_key, &QShortcut::activated, this, &ReviewWindow::save_view);
    auto* copy_key = new QShortcut(QKeySequence::Copy, this);
    connect(copy_key, &QShortcut::activated, this, &ReviewWindow::copy_values);
    auto* quit_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit_key, &QShortcut::activated, this, &QWidget::close);
}

// Replaces the log shown, and returns whether it did. Nothing in the window is touched until the
// opening has succeeded: a refused file or a declined question for run dates leaves the earlier
// log in view and still followed. A refusal shows a message, a declined question none.
bool ReviewWindow::open(const QString& path) {
    LogOpening opening = LogOpening::open(path, run_dates_asked_, services_.zone);
    if (opening.outcome == LogOpening::Outcome::refused) {
        services_.message_boxes.show(opening.message, MessageIcon::Warning, QString(),
                                     opening.detail);
    }
    if (opening.outcome != LogOpening::Outcome::opened) {
        return false;
    }
    follow_timer_.stop();
    // A successful opening has a date for the runs found so far, so new_run_without_date() may ask
    // again when a further run begins.
    declined_runs_ = 0;
    path_ = path;
    run_dates_ = std::move(opening.run_dates);
    // The chart refers to the reviews, which refer to the logs: they go in that order.
    delete chart_;
    chart_ = nullptr;
    difference_review_.reset();
    compared_.clear();
    review_.reset();
    log_ = std::move(opening.log);
    // The display is set before the review and chart are made, so they start from entries already
    // in the chosen unit and calibration.
    log_->show_in(display_);
    review_ = std::make_unique<LogReview>(log_->entries());
    average_review_.reset();
    histogram_key_.reset();
    put_chart();
    ReadNotes notes = load_notes(notes_path_of(native_path(path)));
    notes_ = std::move(notes.notes);
    notes_error_ = std::move(notes.error);
    show_notes();
    // The old events must be cleared here, not just replaced. With the size reset, a missing
    // events file compares equal, load_alarm_events() returns at once, and the previous log's
    // events would stay in the list.
    events_size_.reset();
    alarm_events_.clear();
    events_error_.clear();
    load_alarm_events();
    // Called whatever load_alarm_events() returned: the chart is new, and the list and
    // alarm_histories_ still belong to the previous log. It must also come before
    // show_read_values(), which reads the histories.
    show_alarms();
    show_tracks();
    follow_error_.clear();
    setWindowTitle(QStringLiteral("%1 – Ombrax Log Viewer").arg(QFileInfo(path).fileName()));
    show_read_values();
    show_status();
    follow_timer_.start();
    return true;
}

// Adds a log for comparison, after those already there, or opens it as the main log if none is
// shown. Returns false, with nothing changed, if the log is refused or the question for its run
// dates declined.
bool ReviewWindow::add(const QString& path) {
    if (!log_) {
        return open(path);
    }
    LogOpening opening = LogOpening::open(path, run_dates_asked_, services_.zone);
    if (opening.outcome == LogOpening::Outcome::refused) {
        services_.message_boxes.show(opening.message, MessageIcon::Warning, QString(),
                                     opening.detail);
    }
    if (opening.outcome != LogOpening::Outcome::opened) {
        return false;
    }
    opening.log->show_in(display_);
    // The review refers to the entries inside the log, which is held by pointer. Moving the pair
    // into the vector, or the vector growing, therefore leaves that reference and the chart's
    // pointers valid.
    ComparedLog compared{path, std::move(opening.log), nullptr};
    compared.review = std::make_unique<LogReview>(compared.log->entries());
    compared_.push_back(std::move(compared));
    show_tracks();
    show_read_values();
    show_status();
    return true;
}

void ReviewWindow::show_difference(bool shown) {
    if (difference_box_->isChecked() != shown) {
        difference_box_->setChecked(shown);  // comes back here
        return;
    }
    show_tracks();
    show_read_values();
}

// An index past the added logs means the main log, and callers pass compared_.size() for it. With
// two logs added, 0 and 1 name those and 2 names the main one.
QString ReviewWindow::log_name(std::size_t compared) const {
    return QFileInfo(compared < compared_.size() ? compared_[compared].path : path_).fileName();
}

// Makes the compared tracks, the moving average and the difference anew from the current logs and
// boxes. It must run after any change to the entries, the unit, the added logs or those two boxes.
// Without a chart it does nothing.
void ReviewWindow::show_tracks() {
    if (!chart_) {
        return;
    }
    std::vector<LogChart::Track> tracks;
    std::optional<LogReview::Span> span;
    for (std::size_t index = 0; index < compared_.size(); ++index) {
        const ComparedLog& compared = compared_[index];
        const LogEntryStore& entries = compared.log->entries();
        tracks.push_back(
            {&entries, compared.review.get(),
             chart_colours::kComparedTracks[index % chart_colours::kComparedTracks.size()],
             log_name(index)});
        // Widens the span to cover this log. Logs from 100 to 500 and from 300 to 900 give 100 to
        // 900. An empty log has no first or last entry to read and leaves the span alone.
        if (!entries.empty()) {
            const LogReview::Span own{entries.instant_ms(0),
                                      entries.instant_ms(entries.size() - 1)};
            span = span ? LogReview::Span{std::min(span->first_ms, own.first_ms),
                                          std::max(span->last_ms, own.last_ms)}
                        : own;
        }
    }
    // The span is empty when no log is added or none of them has entries, so the review is told of
    // that case too.
    review_->include(span);
    chart_->set_average(std::nullopt);  // before the lines it shows are made anew
    // average_review_ refers to average_, so the review goes before the store is filled again. The
    // difference below is handled the same way: off the chart, review gone, store remade, review
    // made, back on the chart.
    average_review_.reset();
    if (average_box_->value() > 0) {
        // The box holds seconds and the average takes milliseconds: 60 s becomes 60,000.
        average_ = time_average_of(*review_, std::int64_t{average_box_->value()} * 1000);
        average_review_ = std::make_unique<LogReview>(average_);
        chart_->set_average(
            LogChart::Track{&average_, average_review_.get(), chart_colours::kAverage,
                            QStringLiteral("moving average, %1 s").arg(average_box_->value())});
    }
    chart_->set_difference(std::nullopt);
    chart_->set_compared(log_name(compared_.size()), std::move(tracks));
    difference_review_.reset();
    difference_box_->setEnabled(!compared_.empty());
    // Only the first added log is subtracted, however many there are. The tick survives the
    // opening of another main log, so the difference comes back as soon as a log is added to that
    // one.
    if (difference_box_->isChecked() && !compared_.empty()) {
        difference_ = difference_of(review_->entries(), *compared_[0].review);
        difference_review_ = std::make_unique<LogReview>(difference_);
        chart_->set_difference(LogChart::Track{
            &difference_, difference_review_.get(), chart_colours::kDifference,
            QString::fromUtf8("%1 − %2").arg(log_name(compared_.size()), log_name(0))});
    }
    chart_->refresh();
}

// Takes in what was written to the added logs since the last call. The tracks are remade once at
// the end, after each review has learned of its change, since the average and difference are
// calculated over whole logs.
void ReviewWindow::follow_compared() {
    bool changed = false;
    for (ComparedLog& compared : compared_) {
        switch (compared.log->update()) {
            case FollowedLog::Change::appended:
                compared.review->appended();
                changed = true;
                break;
            case FollowedLog::Change::restarted:
                compared.review->restarted();
                changed = true;
                break;
            // A failed update leaves that log's entries as last shown. The status line has no text
            // for it: follow_error_ holds only the main log's error.
            case FollowedLog::Change::none:
            case FollowedLog::Change::failed:
                break;
        }
    }
    if (changed) {
        show_tracks();
    }
}

// Puts a new chart for review_ into its place, so review_ must be set first and a former chart
// already deleted.
void ReviewWindow::put_chart() {
    QLayout* place = chart_place_->layout();
    // takeAt() hands over the layout item without deleting it or its widget, so both are deleted
    // here. Qt takes a deleted widget out of its layout, so a chart that open() has deleted is not
    // met again.
    while (QLayoutItem* item = place->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    chart_ = new LogChart(*review_, chart_place_);
    place->addWidget(chart_);
    connect(chart_, &LogChart::changed, this, &ReviewWindow::show_read_values);
    connect(chart_, &LogChart::run_shown, this,
            [this](std::size_t run) { run_choice_->setValue(static_cast<int>(run) + 1); });
    // The chart is new with each opened log, so the choices standing in the boxes have to be given
    // to it again.
    chart_->set_time_axis(static_cast<LogChart::TimeAxis>(time_axis_box_->currentIndex()));
    chart_->hold_values(hold_box_->isChecked());
    // Shown at once, so that it takes the focus now: the keys under it work from the start.
    chart_->show();
    chart_->setFocus(Qt::OtherFocusReason);
}

// One tick of the timer: takes in the added logs, the alarm events and then the main log, and
// redraws only what these changed.
void ReviewWindow::follow_now() {
    if (!log_) {
        return;
    }
    follow_compared();
    const bool new_events = load_alarm_events();
    if (new_events) {
        show_alarms();
    }
    const FollowedLog::Change change = log_->update();
    switch (change) {
        case FollowedLog::Change::none:
            break;
        case FollowedLog::Change::appended:
            review_->appended();
            follow_error_.clear();
            break;
        case FollowedLog::Change::restarted:
            review_->restarted();
            // The crosshair is held as the index of an entry, and after a restart that index would
            // mean another entry or none.
            chart_->point_at(std::nullopt);
            follow_error_.clear();
            break;
        case FollowedLog::Change::failed:
            follow_error_ = log_->error();
            // For a failure that came from a new run, the log has either been opened again, with
            // everything redrawn, or been declined. In both cases the rest of this tick is
            // skipped, the signal at the end included.
            if (new_run_without_date()) {
                return;  // opened again with the new run's date, or that was declined
            }
            break;
    }
    if (change != FollowedLog::Change::none && !alarm_events_.empty()) {
        show_alarms(false);  // a span still open reaches the new end
    }
    // New events without new entries still change the marks, the time in alarm and the status.
    // When the log changed as well, the block below does this work.
    if (new_events && change == FollowedLog::Change::none) {
        chart_->refresh();
        show_read_values();
        show_status();
    }
    if (change != FollowedLog::Change::none) {
        // The first and last index can stay the same while the entries behind them differ, as
        // after a restart, and the key would not show that.
        histogram_key_.reset();  // the entries changed
        // Both are calculated from all the entries, so they are made again in full, and only if
        // one of them is shown.
        if (difference_review_ || average_review_) {
            show_tracks();  // the difference and the average of what was added
        }
        chart_->refresh();
        show_read_values();
        show_status();
    }
    // Sent on each completed tick, also when nothing changed.
    emit followed(change);
}

// Finds out whether following failed because a run began that has no date yet, and if so opens the
// log again, which asks for the date. Returns true if it dealt with the failure, and false to
// leave it as an ordinary error for the status line.
bool ReviewWindow::new_run_without_date() {
    // Only tab logs need dates from outside their rows. A nonzero declined_runs_ means that
    // opening again has already failed once, and without this test each tick would ask anew.
    if (log_->format() != LogFormat::xls || declined_runs_ != 0) {
        return false;
    }
    std::ifstream in(native_path(path_), std::ios::binary);
    const std::size_t runs = log_records::runs_with_entries(in);
    // Compares the runs in the file with the dates given at opening. With two dates and three runs
    // that have entries, a run has been added. With two runs, the failure has another cause.
    if (runs <= run_dates_.size()) {
        return false;  // damaged, not begun again
    }
    // A run begun while the log is open: its date is asked for once (F5 asks again).
    follow_timer_.stop();
    // The timer stands still during the question, as a tick would meet the same failure and ask a
    // second time. A successful open() starts it again itself; otherwise it is started here, and
    // the old entries stay in view.
    if (!open(path_)) {
        declined_runs_ = runs;
        follow_timer_.start();
    }
    return true;
}

// Brings the follow button, the panel and the histogram in line with the review. The chart's
// changed signal leads here, so it runs for each such change, and it also works with no log, when
// it only disables the button and the panel.
void ReviewWindow::show_read_values() {
    follow_button_->setEnabled(review_ != nullptr);
    const bool following = review_ != nullptr && review_->follows_end();
    follow_button_->setChecked(following);
    follow_button_->setText(following ? QStringLiteral("Following")
                                      : QStringLiteral("Not following"));
    if (!review_) {
        panel_->setEnabled(false);
        return;
    }
    panel_->setEnabled(true);
    panel_->show_values(*review_, chart_->pointed());
    panel_->show_time_in_alarm(
        alarm_events_.empty() ? std::nullopt : std::optional<QString>(time_in_alarm_text()));
    // The compared logs (and their difference) read at the crosshair's time, and their figures
    // over the same stretch.
    std::vector<ReviewPanel::ComparedValues> compared;
    const LogReview::Span span = review_->measured_span();
    const bool pointing = chart_->pointed().has_value();
    // Logs have their own entry indexes, so the crosshair is passed on to the others as a time.
    const std::int64_t pointed_at =
        pointing ? review_->entries().instant_ms(*chart_->pointed()) : std::int64_t{0};
    // Takes the figures over the main log's measured stretch, not over the other log's own view,
    // so that the columns can be compared. The crosshair text stays empty if the other log has no
    // entry for that time.
    const auto values_of = [&](const QString& name, const QColor& colour, const LogReview& review) {
        ReviewPanel::ComparedValues values{name,
                                           colour,
                                           {},
                                           LogReview::figures_within(review.entries(), span),
                                           review.entries().unit()};
        if (const std::optional<std::size_t> entry =
                pointing ? review.within(pointed_at) : std::nullopt) {
            values.crosshair = ReviewPanel::entry_text(review.entries(), *entry);
        }
        return values;
    };
    for (const LogChart::Track& track : chart_->compared()) {
        compared.push_back(values_of(track.name, track.colour, *track.review));
    }
    if (average_review_) {
        compared.push_back(
            values_of(QStringLiteral("moving average, %1 s").arg(average_box_->value()),
                      chart_colours::kAverage, *average_review_));
    }
    if (difference_review_) {
        compared.push_back(
            values_of(QString::fromUtf8("%1 − %2").arg(log_name(compared_.size()), log_name(0)),
                      chart_colours::kDifference, *difference_review_));
    }
    panel_->show_compared(compared);
    if (histogram_box_->isChecked()) {
        // Counted again only when the stretch or the entries change: the crosshair moves far
        // more often.
        const auto [first, end] = review_->measured();
        // Whether the cursors are placed belongs to the key because the caption depends on it: the
        // same entries may be "in view" or "between A and B".
        const HistogramKey key{first, end, review_->cursors_placed()};
        if (histogram_key_ != key) {
            histogram_key_ = key;
            histogram_->show_histogram(histogram_of(review_->entries(), first, end),
                                       key.between_cursors ? QStringLiteral("between A and B")
                                                           : QStringLiteral("in view"));
        }
    }
}

// Enables the buttons and writes the status line from the current state, with or without a log.
// Any of the parts added after the entry counts is left out when it has nothing to say.
void ReviewWindow::show_status() {
    const bool shown = log_ != nullptr;
    whole_button_->setEnabled(shown);
    add_button_->setEnabled(shown);
    difference_box_->setEnabled(shown && !compared_.empty());
    run_button_->setEnabled(shown);
    run_choice_->setEnabled(shown);
    export_button_->setEnabled(shown && !review_->entries().empty());
    if (!shown) {
        status_->setText(QString());
        return;
    }
    const LogEntryStore& entries = review_->entries();
    // A log without entries may have no runs, and the box's range starts at 1, so the limit never
    // goes below that. If the log now has fewer runs, the box lowers its value by itself.
    run_choice_->setMaximum(static_cast<int>(std::max<std::size_t>(1, entries.runs())));
    QString text = QStringLiteral("%1: %2 entries in %3 %4")
                       .arg(QFileInfo(path_).fileName())
                       .arg(QLocale().toString(static_cast<qulonglong>(entries.size())))
                       .arg(entries.runs())
                       .arg(entries.runs() == 1 ? QStringLiteral("run") : QStringLiteral("runs"));
    for (const ComparedLog& compared : compared_) {
        text +=
            QStringLiteral(" · with %1 (%2 entries)")
                .arg(QFileInfo(compared.path).fileName())
                .arg(QLocale().toString(static_cast<qulonglong>(compared.log->entries().size())));
    }
    if (display_.calibration) {
        // The calibration typed in is not applied to a log that was written with one, and the text
        // says which of the two cases holds.
        text += log_->display_calibrated()
                    ? QStringLiteral(" · corrected for the display by %1")
                          .arg(QString::fromStdString(display_.calibration->text()))
                    : QStringLiteral(" · written calibrated: its own calibration kept");
    }
    if (!follow_error_.empty()) {
        text += QStringLiteral(" — ") + QString::fromStdString(follow_error_);
    }
    if (!notes_.empty()) {
        text += QStringLiteral(" · %1 %2")
                    .arg(notes_.size())
                    .arg(notes_.size() == 1 ? QStringLiteral("note") : QStringLiteral("notes"));
    }
    if (!notes_error_.empty()) {
        text += QStringLiteral(" — the notes: ") + QString::fromStdString(notes_error_);
    }
    if (!alarm_events_.empty()) {
        text += QStringLiteral(" · %1 alarm %2")
                    .arg(alarm_events_.size())
                    .arg(alarm_events_.size() == 1 ? QStringLiteral("event")
                                                   : QStringLiteral("events"));
    }
    if (!events_error_.empty()) {
        text += QStringLiteral(" — the alarm events: ") + QString::fromStdString(events_error_);
    }
    const std::size_t passed = log_->lines_passed_over();
    if (passed > 0) {
        text += QStringLiteral(" — %1 %2 left out: ")
                    .arg(QLocale().toString(static_cast<qulonglong>(passed)))
                    .arg(passed == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
        QStringList named;
        for (const std::string& why : log_->passed_over()) {
            named << QString::fromStdString(why);
        }
        text += named.join(QStringLiteral("; "));
        // The log may name fewer reasons than it passed over lines. The ellipsis marks that the
        // list is not complete.
        if (passed > log_->passed_over().size()) {
            text += QStringLiteral("; …");
        }
    }
    // Replaces whatever stood there, including the short messages that saving, copying and
    // exporting write directly. Those last until the next call of this method.
    status_->setText(text);
    status_->setToolTip(text);
}

// Gives the lines left out of the main log as text, one string for each reason held, then one for
// the rest. With 12 lines passed over and 10 reasons held, the last string ends in "2 more lines
// left out". Added logs are not covered.
std::vector<std::string> ReviewWindow::lines_left_out() const {
    if (!log_ || log_->lines_passed_over() == 0) {
        return {};
    }
    const std::string name = QFileInfo(path_).fileName().toStdString();
    std::vector<std::string> lines;
    for (const std::string& why : log_->passed_over()) {
        std::string line = name;
        line += ": ";
        line += why;
        line += "; left out";
        lines.push_back(std::move(line));
    }
    // The subtraction is unsigned, so it relies on the log never holding more reasons than lines
    // passed over.
    const std::size_t unnamed = log_->lines_passed_over() - log_->passed_over().size();
    if (unnamed > 0) {
        lines.push_back(name + ": " + std::to_string(unnamed) + " more " +
                        (unnamed == 1 ? "line" : "lines") + " left out");
    }
    return lines;
}

// Reads the button, not the review, so it tells what the window showed at the last
// show_read_values().
bool ReviewWindow::following_shown() const {
    return follow_button_->isChecked();
}

void ReviewWindow::choose_log() {
    const QString chosen = services_.file_dialog.choose_existing(
        QStringLiteral("Open a log"),
        QStringLiteral("Logs (*.xls *.csv *.txt *.log);;All files (*)"));
    if (!chosen.isEmpty()) {
        open(chosen);
    }
}

// Saves the chart and the values beside it, without the bars and the line of keys. A name without
// a suffix gets one: "view" becomes "view.png", while "view.jpg" stays as it is. Returns an empty
// string on success, else the error.
QString ReviewWindow::save_view_to(const QString& path) {
    QString file = path;
    if (QFileInfo(file).suffix().isEmpty()) {
        file += QStringLiteral(".png");
    }
    return ViewPicture::save(*view_area_, file);
}

void ReviewWindow::save_view() {
    if (!review_) {
        return;
    }
    const QString chosen = services_.file_dialog.choose_new(
        QStringLiteral("Save the view as a picture"), ViewPicture::filters());
    if (chosen.isEmpty()) {
        return;
    }
    const QString error = save_view_to(chosen);
    if (!error.isEmpty()) {
        services_.message_boxes.show(QStringLiteral("The picture was not written."),
                                     MessageIcon::Warning, QString(), error);
        return;
    }
    status_->setText(QStringLiteral("The view saved as %1").arg(QFileInfo(chosen).fileName()));
}

// Collects the main log first, then the added ones in their order, then the difference if it is
// shown. The moving average is not among them. Gives an empty string with no log open.
QString ReviewWindow::values_text() const {
    if (!review_) {
        return {};
    }
    std::vector<CopiedLog> logs{{log_name(compared_.size()).toStdString(), review_.get()}};
    for (std::size_t index = 0; index < compared_.size(); ++index) {
        logs.push_back({log_name(index).toStdString(), compared_[index].review.get()});
    }
    if (difference_review_) {
        logs.push_back({QString::fromUtf8("%1 − %2")
                            .arg(log_name(compared_.size()), log_name(0))
                            .toStdString(),
                        difference_review_.get()});
    }
    const LogEntryStore& entries = review_->entries();
    // Turns an entry of the main log into its time, which can be looked up in the other logs too.
    // A crosshair or cursor that is not placed stays empty.
    const auto instant_of = [&entries](std::optional<std::size_t> entry) {
        return entry ? std::optional(entries.instant_ms(*entry)) : std::nullopt;
    };
    const CopiedMoments moments{
        instant_of(chart_->pointed()), instant_of(review_->cursor(LogReview::Cursor::a)),
        instant_of(review_->cursor(LogReview::Cursor::b)), review_->measured_span()};
    return QString::fromStdString(copied_values(logs, moments));
}

void ReviewWindow::copy_values() {
    if (!review_) {
        return;
    }
    QGuiApplication::clipboard()->setText(values_text());
    status_->setText(QStringLiteral("The values copied, a column a log"));
}

// Applies a view asked for by options, and returns an empty string or the reason it could not. All
// times are read before the first is applied, so a badly written one changes nothing. Logs to
// compare must have been added before.
QString ReviewWindow::show_request(const ViewRequest& request) {
    if (!review_) {
        return QStringLiteral("no log is shown");
    }
    std::optional<std::int64_t> instants[4];
    // The order matters: below, 0 and 1 are the ends of the view, and 2 and 3 the cursors A and B.
    const std::pair<const QString*, const char*> asked[4]{{&request.from, "--from"},
                                                          {&request.to, "--to"},
                                                          {&request.cursor_a, "--cursor-a"},
                                                          {&request.cursor_b, "--cursor-b"}};
    for (std::size_t index = 0; index < 4; ++index) {
        const QString& text = *asked[index].first;
        if (text.isEmpty()) {
            continue;
        }
        const std::optional<std::int64_t> shown = figure_texts::moment_of(text.toStdString());
        if (!shown) {
            return QStringLiteral("%1 %2 is not a time of the form YYYY-MM-DD hh:mm:ss[.mmm]")
                .arg(QString::fromLatin1(asked[index].second), text);
        }
        // The text gives a time as the rows show it, while the view and cursors work with
        // instants, so the review has to translate it.
        instants[index] = review_->instant_shown_at(*shown);
    }
    // An end that was not given is taken from the present view. With 10:00 to 12:00 in view,
    // --from 11:00 alone shows 11:00 to 12:00, but --from 13:00 alone is refused, because it lies
    // after the end.
    const LogReview::Span now = review_->view();
    const std::int64_t from = instants[0].value_or(now.first_ms);
    const std::int64_t to = instants[1].value_or(now.last_ms);
    if (from >= to) {
        return QStringLiteral("--from must come before --to");
    }
    // With neither end given the view is left untouched, not set again to the same stretch.
    if (instants[0] || instants[1]) {
        review_->show({from, to});
    }
    // Cursors sit on entries, so each goes to the entry nearest the time asked for. If there is
    // none, the cursor is not placed.
    for (const auto& [at, cursor] : {std::pair{instants[2], LogReview::Cursor::a},
                                     std::pair{instants[3], LogReview::Cursor::b}}) {
        if (at) {
            if (const std::optional<std::size_t> entry = review_->nearest(*at)) {
                review_->place(cursor, *entry);
            }
        }
    }
    if (request.difference) {
        if (compared_.empty()) {
            return QStringLiteral("--difference needs a second log");
        }
        show_difference(true);
    }
    // Zero means that no average was asked for, and leaves the box as it stands.
    if (request.average_seconds > 0) {
        show_average(request.average_seconds);
    }
    if (request.histogram) {
        show_histogram(true);
    }
    chart_->refresh();
    show_read_values();
    return {};
}

void ReviewWindow::choose_added_log() {
    const QString chosen = services_.file_dialog.choose_existing(
        QStringLiteral("Add a log to compare"),
        QStringLiteral("Logs (*.xls *.csv *.txt *.log);;All files (*)"));
    if (!chosen.isEmpty()) {
        add(chosen);
    }
}

// Writes the measured stretch, from A to B or what is in view, as a file of its own, with the
// notes that fall within it.
void ReviewWindow::export_shown() {
    if (!review_ || review_->entries().empty()) {
        return;
    }
    // `end` is one past the last entry, hence the `end - 1` below and the count `end - first`. The
    // two are equal when no entry lies in the stretch.
    const auto [first, end] = review_->measured();
    if (first >= end) {
        services_.message_boxes.show(QStringLiteral("No entry is in view to export."),
                                     MessageIcon::Warning);
        return;
    }
    const bool tab_log = log_->format() == LogFormat::xls;
    const QString filters = tab_log ? QStringLiteral("Workbook (*.xlsx);;Tab-separated log (*.xls)")
                                    : QStringLiteral("Workbook (*.xlsx);;CSV log (*.csv)");
    QString chosen = services_.file_dialog.choose_new(
        review_->cursors_placed() ? QStringLiteral("Export the entries from A to B")
                                  : QStringLiteral("Export the entries in view"),
        filters);
    if (chosen.isEmpty()) {
        return;
    }
    const LogEntryStore& entries = review_->entries();
    PartExport part;
    part.log = native_path(path_);
    part.format = tab_log ? LogFormat::xls : LogFormat::csv;
    // The dates given at opening go along, because the rows of a tab log do not hold them.
    part.run_dates = run_dates_;
    part.from_ms = entries.time_ms(first);
    part.to_ms = entries.time_ms(end - 1);
    part.to = native_path(chosen);
    part.zone = &services_.zone;
    std::string error = part.write();
    if (error.empty()) {
        // The notes of the stretch go along, beside the part.
        std::vector<LogNote> carried;
        // Both ends count as inside: for entries from 1,000 to 5,000 ms, a note at 5,000 is
        // carried along and one at 5,001 is not.
        for (const LogNote& note : notes_) {
            if (note.instant_ms >= entries.instant_ms(first) &&
                note.instant_ms <= entries.instant_ms(end - 1)) {
                carried.push_back(note);
            }
        }
        // Without notes in the stretch, no notes file is written beside the part.
        if (!carried.empty()) {
            error = save_notes(notes_path_of(part.to), carried);
        }
    }
    if (!error.empty()) {
        services_.message_boxes.show(QStringLiteral("The export was not written."),
                                     MessageIcon::Warning, QString(),
                                     QString::fromStdString(error));
        return;
    }
    status_->setText(QStringLiteral("%1 entries exported to %2")
                         .arg(QLocale().toString(static_cast<qulonglong>(end - first)))
                         .arg(QFileInfo(chosen).fileName()));
}

// Only the first item dragged decides: it must be a local file. dropEvent() tests the same and
// opens that one alone, so further files in the same drop are passed over.
void ReviewWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.constFirst().isLocalFile()) {
        event->acceptProposedAction();
    }
}

void ReviewWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.constFirst().isLocalFile()) {
        event->acceptProposedAction();
        open(urls.constFirst().toLocalFile());
    }
}

}  // namespace ombrax
