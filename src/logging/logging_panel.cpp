/*
 * Puts the panel's controls into their logging-off state, leaving the log path and the timer to
 * the caller, and turns the chosen log's name from Qt text into a file system path.
 */
#include "logging/logging_panel.h"

#include <QLabel>
#include <QPushButton>

#include "controls/graphical_check_box.h"
#include "controls/native_path.h"
#include "controls/paced_label.h"

namespace ombrax {

void LoggingPanel::show_logging_off() const {
    Check3->setText(QStringLiteral("Not Logging to File"));
    Check3->set_value(GraphicalCheckBox::kGreyed);  // its click handling does nothing for it
    Check3->setEnabled(false);
    Label14->setText(QString());
    Label8->setEnabled(false);
    Label13->setEnabled(false);
    MakeLog_CMD->setEnabled(true);
}

std::filesystem::path LoggingState::file_path() const {
    return native_path(log_path);
}

}  // namespace ombrax
