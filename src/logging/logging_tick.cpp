#include "logging/logging_tick.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "board/usb_comms.h"
#include "common/clock.h"
#include "common/number_text.h"
#include "controls/app_timer.h"
#include "controls/graphical_check_box.h"
#include "controls/paced_label.h"
#include "logging/log_file_slot.h"
#include "logging/log_line_count.h"
#include "logging/log_records.h"

namespace ombrax {

namespace {

float seconds_since_midnight(const TimeOfDay& time) {
    return static_cast<float>(time.hours * 3600.0 + time.minutes * 60.0 + time.seconds +
                              time.milliseconds / 1000.0);
}

}  // namespace

LoggingTick::LoggingTick(const LoggingPanel& panel, LoggingState& state, LogFileSlot& file,
                         Clock& clock, UsbComms& comms, const LoggingPrompts& prompts,
                         NumberFormat format, const TemperatureScale& scale)
    : panel_(panel),
      state_(state),
      file_(file),
      clock_(clock),
      comms_(comms),
      prompts_(prompts),
      format_(std::move(format)),
      scale_(scale) {
    QObject::connect(panel_.Timer1, &AppTimer::tick, panel_.Timer1, [this] { tick(); });
    QObject::connect(panel_.Check3, &GraphicalCheckBox::click_handling, panel_.Check3,
                     [this] { switch_clicked(); });
    QObject::connect(panel_.Text1, &QLineEdit::textChanged, panel_.Text1,
                     [this] { delay_edited(); });
    delay_ = typed_value(panel_.Text1->text().toStdString(), format_);
}

void LoggingTick::delay_edited() {
    delay_ = typed_value(panel_.Text1->text().toStdString(), format_);
    if (logging_on()) {
        panel_.Timer1->wake();  // the next tick sleeps anew for the new delay
    }
}

bool LoggingTick::logging_on() const {
    return panel_.Check3->value() == GraphicalCheckBox::kTicked && !state_.log_path.isEmpty();
}

void LoggingTick::tick() {
    trace_.mark();
    // Nothing here touches the file or the board unless an entry is due.
    const auto clock = static_cast<float>(clock_.seconds_since_midnight());
    const bool ticked = panel_.Check3->value() == GraphicalCheckBox::kTicked;
    if (state_.schedule.entry_due(clock, delay_, ticked, !state_.log_path.isEmpty())) {
        write_entry();
    }
    sleep_until_due();
}

void LoggingTick::sleep_until_due() {
    if (!logging_on()) {
        panel_.Timer1->sleep();
        return;
    }
    if (delay_ <= 0.0) {
        return;  // every tick is due
    }
    const auto clock = static_cast<float>(clock_.seconds_since_midnight());
    const double wait_ms = state_.schedule.seconds_until_due(clock, delay_) * 1000.0;
    // Waking a little early costs one tick with nothing due, after which it sleeps again.
    panel_.Timer1->sleep_for(static_cast<int>(
        std::ceil(std::clamp(wait_ms, 0.0, static_cast<double>(kLongestSleepMs)))));
}

void LoggingTick::write_entry() {
    // One clock reading both schedules the entry and stamps it.
    const TimeOfDay now = clock_.time_of_day();
    state_.schedule.begin_entry(seconds_since_midnight(now));
    const auto read_entry_line = [&] {
        // A failed read ends the program.
        return log_records::entry_line(
            now, static_cast<float>(scale_.shown(comms_.read_temperature().temperature)));
    };
    switch (append_entry(file_, log_file_path(), log_records::header_line(LogScale::of(scale_)),
                         read_entry_line)) {
        case EntryResult::failed:
            write_failed();
            return;
        case EntryResult::written_anew:
            // Moved away or emptied (a log rotation, a user tidying up): begun again.
            std::cerr << "ombrax-eval: the log file " << state_.log_path.toStdString()
                      << " had gone or been emptied; it was started again with its header\n";
            break;
        case EntryResult::written:
            break;
    }
    // Counted once the entry is safely closed in the file.
    const std::string count = log_line_count::next_count_text(panel_.Label14->text().toStdString());
    panel_.Label14->setText(QString::fromStdString(count));
    if (log_line_count::past_limit(count)) {
        panel_.Check3->set_value(GraphicalCheckBox::kUnticked);
    }
}

const std::filesystem::path& LoggingTick::log_file_path() {
    if (encoded_name_ != state_.log_path) {
        encoded_name_ = state_.log_path;
        encoded_path_ = state_.file_path();
    }
    return encoded_path_;
}

void LoggingTick::write_failed() {
    file_.close();  // no handle left behind (already closed after a failed write)
    abandon_log();
    panel_.show_logging_off();
}

void LoggingTick::abandon_log() {
    const QString path = state_.log_path;
    // Greyed before the message, so that ticks inside its modal loop find nothing due.
    panel_.Check3->set_value(GraphicalCheckBox::kGreyed);
    state_.log_path.clear();
    panel_.MakeLog_CMD->setEnabled(true);
    // The described text, and under it which file (as the system writes its paths) and what the
    // system said.
    const std::error_code cause = file_.last_error();
    prompts_.report_failure(failure_title(), failure_text(),
                            QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                                (cause ? QString::fromLocal8Bit(cause.message().c_str())
                                       : QStringLiteral("the file could not be written")));
}

void LoggingTick::switch_clicked() {
    switch (panel_.Check3->value()) {
        case GraphicalCheckBox::kTicked:
            panel_.Check3->setText(QStringLiteral("Logging to File"));
            panel_.Label8->setEnabled(true);
            panel_.Label13->setEnabled(true);
            break;
        case GraphicalCheckBox::kUnticked:
            switch_off();
            break;
        default:
            break;
    }
}

void LoggingTick::switch_off() {
    panel_.Check3->setText(QStringLiteral("Not Logging to File"));
    if (file_.is_open() && !file_.close()) {
        // The count and the labels keep the state they had reached.
        panel_.Check3->setEnabled(false);
        abandon_log();
        return;
    }
    panel_.show_logging_off();
    panel_.Timer1->sleep();  // nothing is due until "Make New Log"
}

}  // namespace ombrax
