#pragma once

#include <QString>
#include <filesystem>

#include "common/number_text.h"
#include "common/temperature_scale.h"
#include "common/tick_trace.h"
#include "logging/logging_panel.h"

namespace ombrax {

class Clock;
class LogFileSlot;
class UsbComms;

// The logging tick and the logging switch: while the switch is ticked, each tick of Timer1 at
// which the delay has passed reads the sensor once and appends one entry line, counted in the
// panel. Un-ticking, the line limit and a failed write switch logging off.
class LoggingTick {
  public:
    static QString failure_title() { return QStringLiteral("Error"); }
    // Two lines joined by a lone CR.
    static QString failure_text() {
        return QStringLiteral(
            "There has been a problem writing to the log file.\r"
            "This file may be locked by another application.");
    }

    // `format`: the user's number format, in which the delay is typed.
    // Entries are written in `scale` (the window's unit and calibration).
    LoggingTick(const LoggingPanel& panel, LoggingState& state, LogFileSlot& file, Clock& clock,
                UsbComms& comms, const LoggingPrompts& prompts, NumberFormat format,
                const TemperatureScale& scale);

    // One tick of Timer1.
    void tick();
    // Timer1 sleeps until the next entry can be due: while logging is off, until "Make New Log"
    // sets it again; with a delay, until the delay has passed (at most kLongestSleepMs, so that
    // a wall clock set forward is noticed soon). With a delay of 0 or less it ticks on.
    static constexpr int kLongestSleepMs = 1000;
    // The switch's click handling, run on every change of its value.
    void switch_clicked();
    // The switch is ticked and a log chosen: entries are being written.
    bool logging_on() const;

  private:
    // An entry that cannot be written switches logging off.
    void write_entry();
    void write_failed();
    // A failed write: the log given up, with the failure message.
    void abandon_log();
    void switch_off();
    void sleep_until_due();
    void delay_edited();
    // The log path as the file system names it, encoded once per chosen name.
    const std::filesystem::path& log_file_path();

    LoggingPanel panel_;
    LoggingState& state_;
    LogFileSlot& file_;
    Clock& clock_;
    UsbComms& comms_;
    const LoggingPrompts& prompts_;
    NumberFormat format_;
    const TemperatureScale& scale_;
    double delay_ = 0.0;  // the delay text's value, read when the text changes
    QString encoded_name_;
    std::filesystem::path encoded_path_;
    TickTrace trace_{"logging"};
};

}  // namespace ombrax
