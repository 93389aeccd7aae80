/*
 * Asks for the dates of a log's runs, offering those kept in the settings from an earlier opening,
 * and stores the answers under the log's path. Asking and keeping are separate calls, so that the
 * caller can try the dates in between.
 */
#include "viewer/remembered_run_dates.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <fstream>

#include "controls/native_path.h"
#include "logging/log_records.h"

namespace ombrax {

namespace {

// The settings' key of a log's run dates: its full path, written so that no character of it
// means anything to the settings file.
QString run_dates_key(const QString& path) {
    return QStringLiteral("run-dates/") +
           QString::fromLatin1(QFileInfo(path).absoluteFilePath().toUtf8().toHex());
}

}  // namespace

// With no runs to date, the result is an empty list, not an absent one, so the caller goes on
// without a question. Otherwise every run gets an offer: with three runs and two remembered dates,
// the third is offered the file's last-modified date.
std::optional<std::vector<std::string>> RememberedRunDates::ask(const QString& path) {
    std::ifstream in(native_path(path), std::ios::binary);
    const std::size_t runs = log_records::runs_with_entries(in);
    if (runs == 0) {
        return std::vector<std::string>{};
    }
    const QStringList remembered = settings_.value(run_dates_key(path)).toStringList();
    const std::string written =
        QFileInfo(path).lastModified().date().toString(Qt::ISODate).toStdString();
    std::vector<std::string> offered;
    for (std::size_t run = 0; run < runs; ++run) {
        offered.push_back(run < static_cast<std::size_t>(remembered.size())
                              ? remembered[static_cast<qsizetype>(run)].toStdString()
                              : written);
    }
    return question_.ask(QFileInfo(path).fileName(), offered);
}

// An empty list is not stored, so it cannot replace dates remembered earlier.
void RememberedRunDates::keep(const QString& path, const std::vector<std::string>& dates) {
    if (dates.empty() || !question_.answered_in_the_window()) {
        return;
    }
    QStringList kept;
    for (const std::string& date : dates) {
        kept << QString::fromStdString(date);
    }
    settings_.setValue(run_dates_key(path), kept);
}

}  // namespace ombrax
