/*
 * Opens a log in stages, each of which can end the opening early: recognise the format, obtain the
 * run dates if the format needs them, then read the entries. The outcome starts as refused, so an
 * early return need only fill in the message, and it becomes opened only at the end.
 */
#include "viewer/log_opening.h"

#include <QFileInfo>
#include <fstream>

#include "controls/native_path.h"
#include "logging/log_format.h"
#include "viewer/remembered_run_dates.h"

namespace ombrax {

LogOpening LogOpening::open(const QString& path, RememberedRunDates& run_dates,
                            const ZoneRules& zone) {
    LogOpening opening;
    const std::filesystem::path file = native_path(path);
    // The format by the file's start (its header): the rest is read once, below.
    std::string start(kLogStartBytes, '\0');
    std::ifstream head(file, std::ios::binary);
    head.read(start.data(), static_cast<std::streamsize>(start.size()));
    // Cut to what was really read: a short file gives fewer bytes, and one that did not open gives
    // none.
    start.resize(static_cast<std::size_t>(head.gcount()));
    const std::optional<LogFormat> format = log_format_of_start(start);
    if (!format) {
        opening.message =
            QStringLiteral("%1 is not a log of this program's (tab-separated or CSV).")
                .arg(QFileInfo(path).fileName());
        return opening;
    }
    // Other formats go on with an empty list of dates.
    if (*format == LogFormat::xls) {
        std::optional<std::vector<std::string>> given = run_dates.ask(path);
        if (!given) {
            opening.outcome = Outcome::declined;
            return opening;
        }
        opening.run_dates = std::move(*given);
    }
    auto log = std::make_unique<FollowedLog>(file, opening.run_dates, &zone);
    FollowedLog::Change change = FollowedLog::Change::none;
    do {
        change = log->update();
    } while (change != FollowedLog::Change::failed && !log->caught_up());
    if (change == FollowedLog::Change::failed) {
        // A log is shown whole or not at all: a run without its date, a file that cannot be read.
        opening.message = QStringLiteral("The log cannot be shown.");
        opening.detail = QString::fromStdString(log->error());
        return opening;
    }
    // A log with neither entries nor passed-over lines still opens, as an empty one.
    if (log->entries().empty() && log->lines_passed_over() > 0) {
        opening.message = QStringLiteral("The log cannot be shown: no line of it is an entry.");
        opening.detail = QString::fromStdString(log->passed_over().front());
        return opening;
    }
    // Kept only after the whole log was read with these dates, so dates that made the reading fail
    // are not remembered.
    run_dates.keep(path, opening.run_dates);
    opening.outcome = Outcome::opened;
    opening.log = std::move(log);
    return opening;
}

}  // namespace ombrax
