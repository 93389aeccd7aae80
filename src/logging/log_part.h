#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "logging/log_format.h"

namespace ombrax {

// Which of a log's entries a command takes: all, or those of one run, or of a span of time.
struct LogPart {
    // Entries from `from_ms` to `to_ms` (both included), in milliseconds since 1970-01-01 of the
    // local time the log's rows show (a CSV log's local column), or of UTC with `in_utc` (a CSV
    // log's UTC column; a tab-separated log has none).
    std::optional<std::int64_t> from_ms;
    std::optional<std::int64_t> to_ms;
    bool in_utc = false;
    std::optional<std::size_t> run;  // counted from 0

    bool whole() const { return !from_ms && !to_ms && !run; }

    bool holds(const ReadEntry& entry) const {
        if (run && entry.run != *run) {
            return false;
        }
        const std::int64_t time =
            in_utc || !entry.local_time_ms ? entry.time_ms : *entry.local_time_ms;
        return (!from_ms || time >= *from_ms) && (!to_ms || time <= *to_ms);
    }
};

}  // namespace ombrax
