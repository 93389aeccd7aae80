#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "review/run_dates_dialog.h"

class QSettings;

namespace ombrax {

// A tab log's run dates, which its rows do not hold: asked for each run with entries, offering
// the dates given for the same file before (else the day it was last written), and kept for the
// next time it is opened: only dates the user gave in the window, and only once the log opened
// with them.
class RememberedRunDates {
  public:
    RememberedRunDates(RunDatesQuestion& question, QSettings& settings)
        : question_(question), settings_(settings) {}

    // The dates of the runs of the tab log `path`, in order (none for a log without entries);
    // nothing when the question was declined.
    std::optional<std::vector<std::string>> ask(const QString& path);
    // The log opened with the dates asked for last: they are kept for it, if the user gave them.
    void keep(const QString& path, const std::vector<std::string>& dates);

  private:
    RunDatesQuestion& question_;
    QSettings& settings_;
};

}  // namespace ombrax
