#include "logging/log_creation.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "controls/app_timer.h"
#include "controls/graphical_check_box.h"
#include "controls/unit_label.h"
#include "logging/log_file_content.h"
#include "logging/log_file_slot.h"
#include "logging/log_records.h"

namespace ombrax {

LogCreation::LogCreation(const LoggingPanel& panel, LoggingState& state, LogFileSlot& file,
                         const TemperatureScale& scale, const LoggingPrompts& prompts)
    : panel_(panel), state_(state), file_(file), scale_(scale), prompts_(prompts) {
    QObject::connect(panel_.MakeLog_CMD, &QPushButton::clicked, panel_.MakeLog_CMD,
                     [this] { make_new_log(); });
}

bool LogCreation::accepted_name(const QString& path) {
    return path.endsWith(QStringLiteral(".xls"), Qt::CaseSensitive);
}

void LogCreation::make_new_log() {
    // The switch is greyed whenever this can run, so ticks inside the dialog write nothing.
    const QString chosen = prompts_.choose_file(file_filter());
    if (chosen.isEmpty()) {
        return;  // cancelled
    }
    state_.log_path = chosen;
    if (!accepted_name(state_.log_path)) {
        reject(rejected_text());
        return;
    }
    if (refused_content()) {
        return;
    }
    switch_logging_on();
    // Nothing waits for the user from here on, so the mark always precedes the first entry.
    mark_file();
}

bool LogCreation::refused_content() {
    const QString file_name = QFileInfo(state_.log_path).fileName();
    const LogFileInspection found = log_file_content::inspect(state_.file_path());
    switch (found.content) {
        case LogFileContent::workbook:
            reject(workbook_text(file_name));
            return true;
        case LogFileContent::binary:
            reject(binary_text(file_name));
            return true;
        case LogFileContent::text:
            break;
    }
    if (found.format == LogFormat::csv) {
        reject(csv_log_text(file_name));
        return true;
    }
    const LogScale found_scale = found.says ? found.says->scale : LogScale{};
    if (found.length > 0 && found.format && !found_scale.takes_run_in(LogScale::of(scale_))) {
        QString said = QStringLiteral("in ") + unit_label(found_scale.unit);
        if (!found_scale.calibrated) {
            said += QStringLiteral(" without a calibration");
        } else {
            said += QStringLiteral(", calibrated");
            if (found_scale.calibration) {
                said +=
                    QLatin1Char(' ') + QString::fromStdString(found_scale.calibration->text(' '));
            }
        }
        reject(other_scale_text(file_name, said));
        return true;
    }
    return false;
}

void LogCreation::reject(const QString& text) {
    prompts_.warn(rejected_title(), text);
    state_.log_path.clear();
    panel_.show_logging_off();
}

void LogCreation::switch_logging_on() {
    panel_.Timer1->set_interval(kTickIntervalMs);
    panel_.Timer1->set_enabled(true);
    panel_.Check3->setEnabled(true);
    panel_.Check3->set_value(GraphicalCheckBox::kTicked);  // its click handling shows it
    panel_.MakeLog_CMD->setEnabled(false);
}

void LogCreation::mark_file() {
    // A file that cannot be measured takes the header; a failed append is not reported here:
    // the first entry meets the same failure and reports it.
    const std::filesystem::path path = state_.file_path();
    append_record(file_, path,
                  log_records::start_mark(file_.file_length(path), LogScale::of(scale_)));
}

}  // namespace ombrax
