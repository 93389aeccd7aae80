#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/run_control.h"

namespace ombrax {

// How many entries, how far apart and for how long.
struct EntryLimits {
    double delay_seconds = 1.0;
    std::optional<std::int64_t> count;
    std::optional<double> duration_seconds;
};

// Runs `entry` at start + k x delay on the monotonic clock until the count or the duration is
// reached, a stop is asked for (after the entry under way), or `entry` returns false. Skipped
// slots are counted on `err`, naming them by `what` ("readings", "entries").
void run_entries(const EntryLimits& limits, RunControl& clock, std::ostream& err,
                 std::string_view what, const std::function<bool()>& entry);

}  // namespace ombrax
