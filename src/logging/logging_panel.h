#pragma once

#include <QString>
#include <filesystem>
#include <functional>

#include "logging/log_schedule.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ombrax {

class AppTimer;
class GraphicalCheckBox;
class PacedLabel;

// The controls of the panel "Log to File" that logging drives. The window owns them.
struct LoggingPanel {
    QLineEdit* Text1 = nullptr;           // delay in seconds
    GraphicalCheckBox* Check3 = nullptr;  // the logging switch
    QPushButton* MakeLog_CMD = nullptr;
    QLabel* Label8 = nullptr;       // "Logged:"
    QLabel* Label13 = nullptr;      // "Lines"
    PacedLabel* Label14 = nullptr;  // the line count, shown at most 20 times a second
    AppTimer* Timer1 = nullptr;     // the logging tick

    // The panel while nothing is logged: the switch greyed, disabled and captioned "Not Logging
    // to File", no count, "Logged:" and "Lines" greyed, "Make New Log" enabled. Every way of
    // switching logging off ends here.
    void show_logging_off() const;
};

// What logging asks of the user. The window answers with its file dialog and message boxes.
struct LoggingPrompts {
    // The chosen full path, or an empty text when the user cancelled. `filter` in the form
    // "Description|pattern".
    std::function<QString(const QString& filter)> choose_file;
    // A message box with an OK button and no icon; `detail` under its text.
    std::function<void(const QString& title, const QString& text, const QString& detail)>
        report_failure;
    // A message box with an OK button and the warning icon.
    std::function<void(const QString& title, const QString& text)> warn;
};

// What the logging tick and "Make New Log" share.
struct LoggingState {
    QString log_path;  // the chosen log file; empty: nothing is logged
    LogSchedule schedule;

    // `log_path` as the file system names it.
    std::filesystem::path file_path() const;
};

}  // namespace ombrax
