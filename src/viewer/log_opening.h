#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "logging/followed_log.h"

namespace ombrax {

class RememberedRunDates;
class ZoneRules;

// A log opened for the viewer: its format told by its start, a tab log's run dates asked for,
// and read until it has caught up with the file. Whether it opened, and what to say if not.
struct LogOpening {
    enum class Outcome {
        opened,
        declined,  // the run dates were not given
        refused,   // not a log, or nothing of it can be shown: `message` and `detail` say why
    };

    Outcome outcome = Outcome::refused;
    std::unique_ptr<FollowedLog> log;
    std::vector<std::string> run_dates;
    QString message;
    QString detail;

    // Opens `path` for showing.
    static LogOpening open(const QString& path, RememberedRunDates& run_dates,
                           const ZoneRules& zone);
};

}  // namespace ombrax
