/*
 * Shows a log as a chart with its measured values beside it, keeps up with the file while it
 * grows, and exports a part of it. Everything hangs on open(), which recognises the format, asks
 * for run dates where they are needed, reads the log to its end and only then replaces log_,
 * review_ and chart_, each of which refers to the ones before it. From then on a timer calls
 * follow_now(), which carries changes in the file to the review, the chart, the panel and the
 * status line. Until a log has been opened those three are null, so the code that uses them checks
 * first. Dialogs, message boxes, settings and the time zone are reached through services_.
 */
#include "shell/review_window.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QSettings>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>

#include <fstream>

#include "controls/design_fonts.h"
#include "logging/log_file_content.h"
#include "logging/log_records.h"
#include "logging/xlsx_export.h"
#include "review/log_part_copy.h"

namespace ombrax {

namespace {

// encodeName gives the bytes that Qt itself uses for file names, so that the standard streams and
// the log code open the same file as Qt does.
std::filesystem::path path_of(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The settings' key of a log's run dates: its full path, written so that no character of it
// means anything to the settings file.
QString run_dates_key(const QString& path) {
    // Hexadecimal leaves only 0-9 and a-f, so "/a" becomes "2f61" and its slash opens no settings
    // group. As the key is made from the absolute path, a log that is moved or renamed loses its
    // remembered dates.
    return QStringLiteral("run-dates/") +
           QString::fromLatin1(QFileInfo(path).absoluteFilePath().toUtf8().toHex());
}

QString qt_text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Builds what lasts as long as the window. The chart is not part of that, as it needs a log: a
// welcome text holds its place until put_chart() clears it away. The two show calls at the end put
// the controls into their state without a log.
ReviewWindow::ReviewWindow(ReviewWindowServices services, QWidget* parent)
    : QWidget(parent), services_(services) {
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
    // One run until a log is open; show_status() then raises the maximum to the log's number of
    // runs.
    run_choice_->setRange(1, 1);
    // Room for a run number of four digits, whatever the runs are when the window is laid out.
    run_choice_->setMinimumWidth(
        run_choice_->fontMetrics().horizontalAdvance(QStringLiteral("9999")) + 40);
    export_button_ = new QPushButton(QStringLiteral("&Export…"), this);
    for (QWidget* widget : std::initializer_list<QWidget*>{open_button_, whole_button_, run_button_,
                                                           run_choice_, export_button_}) {
        bar->addWidget(widget);
    }
    status_ = new QLabel(this);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(status_, 1);
    layout->addLayout(bar);

    auto* middle = new QHBoxLayout;
    chart_place_ = new QWidget(this);
    auto* place_layout = new QVBoxLayout(chart_place_);
    place_layout->setContentsMargins(0, 0, 0, 0);
    auto* welcome = new QLabel(
        QStringLiteral("Open a log (Ctrl+O), or drop one here: a tab-separated log or a CSV "
                       "log, as the evaluation program and ombrax-cli write them."),
        chart_place_);
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setWordWrap(true);
    place_layout->addWidget(welcome);
    middle->addWidget(chart_place_, 1);
    panel_ = new ReviewPanel(this);
    middle->addWidget(panel_);
    layout->addLayout(middle, 1);

    auto* keys = new QLabel(QString::fromUtf8(LogChart::keys()), this);
    keys->setWordWrap(true);
    QFont small = keys->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    keys->setFont(small);
    layout->addWidget(keys);

    connect(open_button_, &QPushButton::clicked, this, &ReviewWindow::choose_log);
    connect(export_button_, &QPushButton::clicked, this, &ReviewWindow::export_shown);
    connect(whole_button_, &QPushButton::clicked, this, [this] {
        if (review_) {
            // The review is changed first, since the chart and then the panel both read from it.
            review_->show_whole();
            chart_->refresh();
            show_read_values();
        }
    });
    connect(run_button_, &QPushButton::clicked, this, [this] {
        if (review_) {
            // Runs are numbered from 1 in the box and from 0 in the review, so run 1 is index 0.
            // The box's minimum of 1 keeps the subtraction from going below zero before the cast
            // to an unsigned type.
            review_->show_run(static_cast<std::size_t>(run_choice_->value() - 1));
            chart_->refresh();
            show_read_values();
        }
    });
    auto* open_key = new QShortcut(QKeySequence::Open, this);
    connect(open_key, &QShortcut::activated, this, &ReviewWindow::choose_log);
    auto* export_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    connect(export_key, &QShortcut::activated, this, &ReviewWindow::export_shown);
    auto* reopen_key = new QShortcut(QKeySequence::Refresh, this);
    connect(reopen_key, &QShortcut::activated, this, [this] {
        if (!path_.isEmpty()) {
            open(path_);
        }
    });
    auto* quit_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit_key, &QShortcut::activated, this, &QWidget::close);

    // Only the interval is set here; open() starts the timer once there is a log to follow.
    follow_timer_.setInterval(kFollowIntervalMs);
    connect(&follow_timer_, &QTimer::timeout, this, &ReviewWindow::follow_now);
    show_read_values();
    show_status();
    resize(1100, 560);
}

ReviewWindow::~ReviewWindow() = default;

// No value means that the user cancelled. An empty list means that no run has entries yet, in
// which case nothing is asked.
std::optional<std::vector<std::string>> ReviewWindow::run_dates_for(const QString& path) {
    std::ifstream in(path_of(path), std::ios::binary);
    const std::size_t runs = log_records::runs_with_entries(in);
    if (runs == 0) {
        return std::vector<std::string>{};
    }
    // Offered: the dates given for this file before, else the day it was last written.
    const QStringList remembered = services_.settings.value(run_dates_key(path)).toStringList();
    const std::string written =
        QFileInfo(path).lastModified().date().toString(Qt::ISODate).toStdString();
    // One date is offered for each run. With two dates remembered and three runs in the file, the
    // first two get theirs back and the third gets the day of the last writing.
    std::vector<std::string> offered;
    for (std::size_t run = 0; run < runs; ++run) {
        offered.push_back(run < static_cast<std::size_t>(remembered.size())
                              ? remembered[static_cast<qsizetype>(run)].toStdString()
                              : written);
    }
    std::optional<std::vector<std::string>> dates =
        services_.run_dates.ask(QFileInfo(path).fileName(), offered);
    // Only an answer is stored, so cancelling leaves the dates remembered earlier as they were.
    if (dates) {
        QStringList kept;
        for (const std::string& date : *dates) {
            kept << qt_text(date);
        }
        services_.settings.setValue(run_dates_key(path), kept);
    }
    return dates;
}

// Returns false if the file is refused or the dates are cancelled, and the window then keeps the
// log it had, because no member is changed before the new log has been read. When the log is
// opened again, `path` refers to path_ itself, so path_ must not be cleared or altered while
// `path` is still in use.
bool ReviewWindow::open(const QString& path) {
    const std::filesystem::path file = path_of(path);
    // The format by the file's start (its header): the rest is read once, below.
    std::string start(log_file_content::Scanner::kStartBytes, '\0');
    std::ifstream head(file, std::ios::binary);
    head.read(start.data(), static_cast<std::streamsize>(start.size()));
    // Cuts off the zero bytes that the buffer was filled with. A file shorter than the buffer
    // leaves just its own bytes, and one that could not be opened leaves none.
    start.resize(static_cast<std::size_t>(head.gcount()));
    const std::optional<LogFormat> format = log_format_of_start(start);
    if (!format) {
        services_.message_boxes.show(
            QStringLiteral("%1 is not a log of this program's (tab-separated or CSV).")
                .arg(QFileInfo(path).fileName()),
            MessageIcon::Warning);
        return false;
    }
    std::vector<std::string> dates;
    if (*format == LogFormat::xls) {
        std::optional<std::vector<std::string>> given = run_dates_for(path);
        if (!given) {
            return false;  // cancelled
        }
        dates = std::move(*given);
    }
    auto log = std::make_unique<FollowedLog>(file, dates, &services_.zone);
    FollowedLog::Change change = FollowedLog::Change::none;
    // One update() need not reach the end of the file, so it is repeated until the log has caught
    // up. A failure has to end the loop too, as the end may then never be reached.
    do {
        change = log->update();
    } while (change != FollowedLog::Change::failed && !log->caught_up());
    // Refused only if nothing could be read. A log that fails after some entries is shown as far
    // as it goes, with a message further down.
    if (change == FollowedLog::Change::failed && log->entries().empty()) {
        services_.message_boxes.show(QStringLiteral("The log cannot be shown."),
                                     MessageIcon::Warning, QString(), qt_text(log->error()));
        return false;
    }
    // Stopped until the new log is in place and shown: the message box below runs its own event
    // loop, in which a tick would call follow_now() halfway through the change.
    follow_timer_.stop();
    declined_runs_ = 0;
    path_ = path;
    run_dates_ = std::move(dates);
    // The chart refers to the review, which refers to the log: they go in that order.
    delete chart_;
    chart_ = nullptr;
    review_.reset();
    log_ = std::move(log);
    review_ = std::make_unique<LogReview>(log_->entries());
    put_chart();
    follow_error_ = change == FollowedLog::Change::failed ? log_->error() : std::string();
    if (!follow_error_.empty()) {
        services_.message_boxes.show(
            QStringLiteral("Only the entries before the damage are shown."), MessageIcon::Warning,
            QString(), qt_text(follow_error_));
    }
    setWindowTitle(QStringLiteral("%1 – Ombrax Log Viewer").arg(QFileInfo(path).fileName()));
    show_read_values();
    show_status();
    follow_timer_.start();
    return true;
}

// The first time this removes the welcome text. Later the layout is already empty, since deleting
// the old chart took its item along. takeAt() hands the item over to the caller, so the item and
// its widget are both deleted here.
void ReviewWindow::put_chart() {
    QLayout* place = chart_place_->layout();
    while (QLayoutItem* item = place->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    chart_ = new LogChart(log_->entries(), *review_, chart_place_);
    place->addWidget(chart_);
    connect(chart_, &LogChart::changed, this, &ReviewWindow::show_read_values);
    // Lets the chart's keys work at once, without a click on it first.
    chart_->setFocus();
}

// Runs at each tick of the timer. followed() is emitted even when nothing has changed, but not
// without a log or when a new run has been dealt with.
void ReviewWindow::follow_now() {
    if (!log_) {
        return;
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
            // The entry that was pointed at belonged to the earlier content, and its place may no
            // longer exist.
            chart_->point_at(std::nullopt);
            follow_error_.clear();
            break;
        case FollowedLog::Change::failed:
            follow_error_ = log_->error();
            // If the log was opened again, log_, review_ and chart_ are new objects that open()
            // has already shown, so the rest of this tick must not run on the old change.
            if (new_run_without_date()) {
                return;  // opened again with the new run's date, or that was declined
            }
            break;
    }
    if (change != FollowedLog::Change::none) {
        chart_->refresh();
        show_read_values();
        show_status();
    }
    emit followed(change);
}

// Tells a run begun since the log was opened from real damage by counting again: with two dates,
// three runs mean a new one, while two runs mean that the file is damaged. True means that the
// failure has been dealt with here. Once a date was declined, declined_runs_ keeps this from
// asking at each tick, until open() succeeds and resets it.
bool ReviewWindow::new_run_without_date() {
    if (log_->format() != LogFormat::xls || declined_runs_ != 0) {
        return false;
    }
    std::ifstream in(path_of(path_), std::ios::binary);
    const std::size_t runs = log_records::runs_with_entries(in);
    if (runs <= run_dates_.size()) {
        return false;  // damaged, not begun again
    }
    // A run begun while the log is open: its date is asked for once (F5 asks again).
    follow_timer_.stop();
    // The timer is stopped during this call because the question may keep events running, and a
    // tick would ask it a second time. On success open() starts the timer itself, so only the
    // other case has to do it here.
    if (!open(path_)) {
        declined_runs_ = runs;
        follow_timer_.start();
    }
    return true;
}

void ReviewWindow::show_read_values() {
    // open() makes the chart together with the review, so past this check chart_ can be used as
    // well.
    if (!review_) {
        panel_->setEnabled(false);
        return;
    }
    panel_->setEnabled(true);
    panel_->show_values(log_->entries(), *review_, chart_->pointed());
}

void ReviewWindow::show_status() {
    const bool shown = log_ != nullptr;
    whole_button_->setEnabled(shown);
    run_button_->setEnabled(shown);
    run_choice_->setEnabled(shown);
    export_button_->setEnabled(shown && !log_->entries().empty());
    if (!shown) {
        status_->setText(QString());
        return;
    }
    const RangeFigures& entries = log_->entries();
    // A log without entries may have no runs; the 1 keeps the range from ending below its minimum.
    run_choice_->setMaximum(static_cast<int>(std::max<std::size_t>(1, entries.runs())));
    QString text = QStringLiteral("%1: %2 entries in %3 %4")
                       .arg(QFileInfo(path_).fileName())
                       .arg(QLocale().toString(static_cast<qulonglong>(entries.size())))
                       .arg(entries.runs())
                       .arg(entries.runs() == 1 ? QStringLiteral("run") : QStringLiteral("runs"));
    // The error stays in the line until the log grows or restarts without one, or is opened again.
    if (!follow_error_.empty()) {
        text += QStringLiteral(" — ") + qt_text(follow_error_);
    }
    status_->setText(text);
}

void ReviewWindow::choose_log() {
    const QString chosen = services_.file_dialog.choose_existing(
        QStringLiteral("Open a log"),
        QStringLiteral("Logs (*.xls *.csv *.txt *.log);;All files (*)"));
    // An empty name stands for a cancelled dialog.
    if (!chosen.isEmpty()) {
        open(chosen);
    }
}

void ReviewWindow::export_shown() {
    if (!log_ || log_->entries().empty()) {
        return;
    }
    // `end` is one past the last entry: first = 10 and end = 15 mean the five entries 10 to 14.
    // Hence the last time is taken at end - 1, and the count reported at the end is end - first.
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
    const RangeFigures& entries = log_->entries();
    // The part by the entries' own times, which both formats compare in their first column.
    LogPart part;
    part.from_ms = entries.time_ms(first);
    part.to_ms = entries.time_ms(end - 1);
    part.in_utc = !tab_log;
    const std::filesystem::path to = path_of(chosen);
    std::string error;
    // The name decides, not the filter picked in the dialog: ".xlsx" in any case gives a workbook,
    // and any other ending gives a copy in the log's own format.
    if (chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        ExportRequest request;
        request.log = path_of(path_);
        request.workbook = to;
        request.run_dates = run_dates_;
        request.choice = part;
        request.zone = &services_.zone;
        error = export_workbook(request);
    } else {
        LogPartReading reading;
        reading.log = path_of(path_);
        reading.run_dates = run_dates_;
        reading.part = part;
        reading.zone = &services_.zone;
        error = copy_log_part(reading, to);
    }
    if (!error.empty()) {
        services_.message_boxes.show(QStringLiteral("The export was not written."),
                                     MessageIcon::Warning, QString(), qt_text(error));
        return;
    }
    // Takes the place of the log's summary only until show_status() next runs, for instance when
    // the log grows.
    status_->setText(QStringLiteral("%1 entries exported to %2")
                         .arg(QLocale().toString(static_cast<qulonglong>(end - first)))
                         .arg(QFileInfo(chosen).fileName()));
}

// Only the first item counts, so of several files dropped together just that one is opened.
// Anything that is not a local file is not accepted, and dropEvent() makes the same test again
// before it opens the file.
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
