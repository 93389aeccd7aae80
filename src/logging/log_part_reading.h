#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/zone_rules.h"
#include "logging/log_format.h"
#include "logging/log_part.h"

namespace ombrax {

// A log read back for the entries of one part of it, as `export` and `stats` read it.
struct LogPartReading {
    std::filesystem::path log;
    std::vector<std::string> run_dates;  // a tab-separated log's date of each run's first entry
    LogPart part;
    const ZoneRules* zone = nullptr;  // tells a tab log's change of the clocks from midnight
    // Told of what was read but is worth a word: a torn last line, steps back in time that no
    // rule explains (ten of those, then their count).
    std::function<void(const std::string& warning)> warn;
};

// Hands each entry of the part to `each`, in order. An empty text when the whole log could be
// read and the part holds an entry, else why not (naming the file); `format` is the log's, and
// `scale` (when asked for) what its header says of its temperatures.
std::string read_log_part(const LogPartReading& reading,
                          const std::function<void(const ReadEntry&)>& each,
                          std::optional<LogFormat>& format, LogScale* scale = nullptr);

}  // namespace ombrax
