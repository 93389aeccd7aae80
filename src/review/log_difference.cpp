/*
 * Builds the difference in one forward pass over both logs at once: `after` only ever advances, so
 * the cost is the sum of the two lengths, and both logs must hold their instants in order. Each
 * measured entry either finds a reference value and is appended, or is dropped and closes the
 * current stretch.
 */
#include "review/log_difference.h"

namespace ombrax {

LogEntryStore difference_of(const LogEntryStore& measured, const LogReview& reference) {
    const LogEntryStore& other = reference.entries();
    LogEntryStore difference;
    difference.set_unit(measured.unit());
    if (other.empty()) {
        return difference;
    }
    std::size_t stretch = 0;
    bool in_stretch = false;
    std::size_t after = 0;  // the reference's first entry at or after the instant
    for (std::size_t index = 0; index < measured.size(); ++index) {
        const std::int64_t instant = measured.instant_ms(index);
        while (after < other.size() && other.instant_ms(after) < instant) {
            ++after;
        }
        std::optional<double> reference_value;
        if (after < other.size() && other.instant_ms(after) == instant) {
            reference_value = other.temperature(after);
        } else if (after > 0 && after < other.size() && reference.joined(after - 1)) {
            const std::int64_t from = other.instant_ms(after - 1);
            const std::int64_t to = other.instant_ms(after);
            // The divisor is above zero, since `from` < `instant` < `to` here. With 20.0 at 1000
            // and 22.0 at 3000, instant 1500 gives part 0.25 and a reference of 20.5.
            const double part =
                static_cast<double>(instant - from) / static_cast<double>(to - from);
            reference_value = other.temperature(after - 1) +
                              (other.temperature(after) - other.temperature(after - 1)) * part;
        }
        if (!reference_value) {
            // Only the first dropped entry after a kept one counts up, so runs are numbered from 0
            // without holes.
            if (in_stretch) {
                ++stretch;  // the next stretch is another run: the line stops here
                in_stretch = false;
            }
            continue;
        }
        ReadEntry entry;
        entry.time_ms = measured.time_ms(index);
        entry.instant_ms = instant;
        entry.local_time_ms = measured.shown_time_ms(index);
        entry.temperature = measured.temperature(index) - *reference_value;
        entry.run = stretch;
        difference.append(entry);
        in_stretch = true;
    }
    return difference;
}

}  // namespace ombrax
