/*
 * Runs a log through a LogReader entry by entry and passes on those its LogPart holds. Warnings go
 * to the caller's callback along the way; a failure comes back as text. Entries ahead of a damaged
 * line have been passed on by then.
 */
#include "logging/log_part_reading.h"

#include <fstream>

#include "common/path_text.h"
#include "logging/log_reader.h"

namespace ombrax {

namespace {

// Warnings told one by one; past these, only their count.
constexpr std::size_t kMostWarnings = 10;

}  // namespace

std::string read_log_part(const LogPartReading& reading,
                          const std::function<void(const ReadEntry&)>& each,
                          std::optional<LogFormat>& format, LogScale* scale) {
    const std::string name = path_text(reading.log);
    std::ifstream in(reading.log, std::ios::binary);
    if (!in) {
        return "cannot read " + name;
    }
    LogReader reader(in, reading.run_dates, reading.zone);
    std::size_t warned = 0;
    const auto warn = [&] {
        for (const std::string& warning : reader.take_warnings()) {
            // Counted only with a callback set: of 12 warnings ten are told, and the other 2
            // become one closing count.
            if (reading.warn && ++warned <= kMostWarnings) {
                std::string told = name;
                told += ": ";
                told += warning;
                reading.warn(told);
            }
        }
    };
    ReadEntry entry;
    std::size_t taken = 0;
    while (reader.next(entry)) {
        warn();
        // Tested before the first entry is handed on, so a refused log hands on none.
        if (taken == 0 && reading.part.in_utc && reader.format() != LogFormat::csv) {
            return name +
                   ": a tab-separated log holds local times only: give --from and --to "
                   "without Z";
        }
        if (reading.part.holds(entry)) {
            ++taken;
            each(entry);
        }
    }
    // The call that ended the loop may have left warnings too.
    warn();
    if (warned > kMostWarnings && reading.warn) {
        reading.warn(name + ": " + std::to_string(warned - kMostWarnings) + " more like these");
    }
    // Set ahead of the error return, so a log damaged midway still gives its format.
    format = reader.format();
    if (scale != nullptr) {
        *scale = reader.scale();
    }
    if (!reader.error().empty()) {
        return name + ": " + reader.error();
    }
    if (!reader.warning().empty() && reading.warn) {
        reading.warn(name + ": " + reader.warning());
    }
    if (taken == 0) {
        return name + (reading.part.whole() ? ": the log holds no entry"
                                            : ": no entry of the log is in the part asked for");
    }
    return {};
}

}  // namespace ombrax
