#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/temperature_scale.h"
#include "common/zone_rules.h"
#include "controls/file_dialog.h"
#include "controls/message_boxes.h"
#include "logging/alarm_events.h"
#include "logging/followed_log.h"
#include "logging/log_notes.h"
#include "review/histogram_chart.h"
#include "review/log_chart.h"
#include "review/log_review.h"
#include "review/note_question.h"
#include "review/review_panel.h"
#include "review/run_dates_dialog.h"
#include "viewer/remembered_run_dates.h"

class QSettings;

namespace ombrax {

// A view asked for from outside (the command line): the stretch and the cursors at times as the
// log's rows show them ("2027-01-02 10:15:00"; empty: as it is), the difference strip.
struct ViewRequest {
    QString from;
    QString to;
    QString cursor_a;
    QString cursor_b;
    bool difference = false;
    bool histogram = false;
    int average_seconds = 0;  // 0: none
};

// Where the log viewer meets the outside world.
struct ReviewWindowServices {
    MessageBoxes& message_boxes;
    FileDialog& file_dialog;
    RunDatesQuestion& run_dates;
    QSettings& settings;  // the run dates given for each tab log, offered when it is opened again
    const ZoneRules& zone;
    NoteQuestion& note_text;
};

// The log viewer's window: a log (tab-separated or CSV) opened from the command line, the file
// dialog or a drop (LogOpening), drawn whole on its chart, read off in the panel beside it,
// followed while it grows, and any part of it exported (PartExport). The window owns the log,
// whose entries the review and through it the chart and the panel read.
class ReviewWindow : public QWidget {
    Q_OBJECT

  public:
    // How often a growing log is looked at again.
    static constexpr int kFollowIntervalMs = 250;

    explicit ReviewWindow(ReviewWindowServices services, QWidget* parent = nullptr);
    ~ReviewWindow() override;

    // Opens `path` (a tab log asks for its runs' dates first); false, with a message box, when
    // it cannot be shown. The log shown before stays then. The logs compared with it go.
    bool open(const QString& path);
    // Adds `path` to the chart, compared with the log shown (its own colour and figures, aligned
    // on its instants); with no log shown yet it is opened. False, with a message box, when it
    // cannot be shown.
    bool add(const QString& path);
    // Shows, or takes away, the difference of the log shown less the first compared one, in a
    // strip under the chart.
    void show_difference(bool shown);
    // Looks at the log again at once (the timer does it every kFollowIntervalMs).
    void follow_now();

    // The view (the chart with its cursors and legend, and the values beside it) saved as a
    // picture chosen in the dialog (PNG, or SVG); and that picture written to `path` (no ending:
    // a PNG), with an empty text, or what went wrong.
    void save_view();
    QString save_view_to(const QString& path);
    // The values read off the view (the crosshair, the cursors, B − A and the figures, a column
    // a log), tab-separated onto the clipboard.
    void copy_values();
    QString values_text() const;

    // Shows the view asked for: an empty text, or what is wrong with the request (the view is
    // then as it was).
    QString show_request(const ViewRequest& request);

    // A note at the crosshair (else at cursor A, else in the middle of the view), its text asked
    // for, kept in the log's notes file.
    void add_note();
    const std::vector<LogNote>& notes() const { return notes_; }
    // The log's alarms, from its events file beside it: drawn on the chart, listed, and their
    // time in alarm among the figures.
    const std::vector<AlarmEvent>& alarm_events() const { return alarm_events_; }
    QComboBox* alarm_list() const { return alarm_list_; }
    // Looking into what is shown: the time axis, the scale held, a moving average over
    // `seconds` (0: none), the histogram of what the figures are of.
    void set_time_axis(LogChart::TimeAxis axis);
    // Every log shown in `unit` (kept in the settings) and, when given, corrected for the
    // display by a calibration ("25=25.3,80=80.1"; empty: none). A log written with a
    // calibration keeps its own. Returns what is wrong with the text (nothing is changed then),
    // or an empty text.
    // `kept`: the unit is the one the viewer opens with next time (a choice in the window, not
    // one given on the command line).
    void show_in_unit(TemperatureUnit unit, bool kept = true);
    QString calibrate_display(const QString& text);
    const TemperatureScale& display() const { return display_; }
    void hold_values(bool held);
    void show_average(int seconds);
    void show_histogram(bool shown);
    HistogramChart* histogram() const { return histogram_; }
    const LogEntryStore* average() const { return average_review_ ? &average_ : nullptr; }

    // Asks for a log in the file dialog and opens it, or adds it to those shown.
    void choose_log();
    void choose_added_log();
    // Writes the entries between the cursors, or in view, to a file chosen in the dialog: a
    // workbook (.xlsx), or a log of the same format.
    void export_shown();

    // For tests and the window's own use.
    LogChart* chart() const { return chart_; }
    ReviewPanel* panel() const { return panel_; }
    LogReview* review() const { return review_.get(); }
    const LogEntryStore* entries() const { return review_ ? &review_->entries() : nullptr; }
    QString status_text() const { return status_->text(); }
    // The logs compared with the one shown, in the order they were added.
    std::size_t compared_logs() const { return compared_.size(); }
    const LogEntryStore* difference() const { return difference_review_ ? &difference_ : nullptr; }
    // What the window says of the lines it left out, for --render's standard error.
    std::vector<std::string> lines_left_out() const;
    bool following_shown() const;

  signals:
    // The log was looked at again and the window shows what it found.
    void followed(FollowedLog::Change change);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void build();
    void show_read_values();
    void show_status();
    void put_chart();
    // A tab log that failed for a run it has no date for: asks for the dates again.
    bool new_run_without_date();
    // The compared logs and the difference handed to the chart, the views spanning them all.
    void show_tracks();
    void follow_compared();
    void show_notes();
    // The events on the chart and their times in alarm to the log's end; with `listed`, the list
    // made anew too (the events changed, not only the entries).
    void show_alarms(bool listed = true);
    // Reads the events file again when its size changed (a log being written gains events,
    // also while its board is silent and no entry comes); true when it did.
    bool load_alarm_events();
    QString time_in_alarm_text() const;
    QHBoxLayout* build_view_row();
    QString log_name(std::size_t compared) const;
    // The logs shown again after a change of the display's unit or calibration.
    void display_changed();

    struct ComparedLog {
        QString path;
        std::unique_ptr<FollowedLog> log;
        std::unique_ptr<LogReview> review;
    };

    ReviewWindowServices services_;
    RememberedRunDates run_dates_asked_;
    QString path_;
    std::vector<std::string> run_dates_;
    std::unique_ptr<FollowedLog> log_;
    std::unique_ptr<LogReview> review_;
    LogChart* chart_ = nullptr;
    QWidget* view_area_ = nullptr;
    QWidget* chart_place_ = nullptr;
    ReviewPanel* panel_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* open_button_ = nullptr;
    QPushButton* whole_button_ = nullptr;
    QPushButton* run_button_ = nullptr;
    QSpinBox* run_choice_ = nullptr;
    QPushButton* export_button_ = nullptr;
    QPushButton* follow_button_ = nullptr;
    QComboBox* time_axis_box_ = nullptr;
    QComboBox* unit_box_ = nullptr;
    QLineEdit* calibration_edit_ = nullptr;
    TemperatureScale display_;
    QCheckBox* hold_box_ = nullptr;
    QSpinBox* average_box_ = nullptr;
    QCheckBox* histogram_box_ = nullptr;
    QPushButton* note_button_ = nullptr;
    HistogramChart* histogram_ = nullptr;
    // The stretch the histogram shown counts, and whether it is between the cursors.
    struct HistogramKey {
        std::size_t first = 0;
        std::size_t end = 0;
        bool between_cursors = false;
        bool operator==(const HistogramKey&) const = default;
    };
    std::optional<HistogramKey> histogram_key_;
    std::vector<LogNote> notes_;
    std::string notes_error_;
    std::vector<AlarmEvent> alarm_events_;
    std::vector<AlarmHistory> alarm_histories_;
    std::string events_error_;
    std::optional<std::uintmax_t> events_size_;
    QComboBox* alarm_list_ = nullptr;
    LogEntryStore average_;
    std::unique_ptr<LogReview> average_review_;
    QPushButton* add_button_ = nullptr;
    QCheckBox* difference_box_ = nullptr;
    std::vector<ComparedLog> compared_;
    // The log shown less the first compared one, when the strip is shown.
    LogEntryStore difference_;
    std::unique_ptr<LogReview> difference_review_;
    QTimer follow_timer_;
    std::string follow_error_;
    std::size_t declined_runs_ = 0;  // the runs of a tab log when their dates were not given
};

}  // namespace ombrax
