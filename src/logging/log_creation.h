#pragma once

#include "common/temperature_scale.h"

#include <QString>

#include "logging/logging_panel.h"

namespace ombrax {

class LogFileSlot;

// "Make New Log": asks for the log file, tests its name, switches logging on and marks the file
// with the header line (a new or empty file) or the restart marker (a file holding data).
class LogCreation {
  public:
    static QString file_filter() { return QStringLiteral("Excel Files (*.xls)|*.xls"); }
    static QString rejected_title() { return QStringLiteral("There was a Problem!"); }
    static QString rejected_text() {
        return QStringLiteral(
            "Either an invalid filename or no file was selected, no settings were loaded.");
    }
    // An existing file that holds a workbook or other binary data is refused, in the style of a
    // rejected name; `file_name` without its folder.
    static QString workbook_text(const QString& file_name) {
        return QStringLiteral(
                   "\"%1\" is a spreadsheet workbook, not a log file. Choose a new name.")
            .arg(file_name);
    }
    static QString binary_text(const QString& file_name) {
        return QStringLiteral("\"%1\" holds binary data, not a log file. Choose a new name.")
            .arg(file_name);
    }
    // A CSV log of ombrax-cli takes no rows of this program's format.
    static QString csv_log_text(const QString& file_name) {
        return QStringLiteral(
                   "\"%1\" is a CSV log of ombrax-cli, not a log file of this program. Choose a "
                   "new name.")
            .arg(file_name);
    }
    // A log of another unit or calibration than the window's takes no rows of its.
    static QString other_scale_text(const QString& file_name, const QString& scale) {
        return QStringLiteral(
                   "\"%1\" holds temperatures %2. Set the window's unit and calibration to "
                   "match, or choose a new name.")
            .arg(file_name, scale);
    }
    static constexpr int kTickIntervalMs = 5;

    // Entries are written in `scale` (the window's unit and calibration).
    LogCreation(const LoggingPanel& panel, LoggingState& state, LogFileSlot& file,
                const TemperatureScale& scale, const LoggingPrompts& prompts);

    // The button's click handling.
    void make_new_log();

    // The name ends in ".xls", case for case.
    static bool accepted_name(const QString& path);

  private:
    // The warning, then the panel as with logging switched off and no file chosen.
    void reject(const QString& text);
    // True when the chosen file already holds something that is not a log.
    bool refused_content();
    void switch_logging_on();
    void mark_file();

    LoggingPanel panel_;
    LoggingState& state_;
    LogFileSlot& file_;
    const TemperatureScale& scale_;
    const LoggingPrompts& prompts_;
};

}  // namespace ombrax
