/*
 * Slides a window over the entries in one pass, adding the newest to a running sum and dropping
 * the outdated ones, so no window is summed afresh.
 */
#include "review/time_average.h"

#include <cmath>

namespace ombrax {

LogEntryStore time_average_of(const LogReview& review, std::int64_t span_ms) {
    const LogEntryStore& entries = review.entries();
    LogEntryStore average;
    average.set_unit(entries.unit());
    average.reserve(entries.size());
    std::size_t stretch = 0;
    std::size_t first = 0;  // the first entry of the window
    double sum = 0.0;       // of the window, in whole thousandths: exact
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (index > 0 && !review.joined(index - 1)) {
            ++stretch;
            first = index;
            sum = 0.0;
        }
        sum += std::round(entries.temperature(index) * 1000.0);
        const std::int64_t instant = entries.instant_ms(index);
        // An entry exactly span_ms old is dropped: with a span of 1000, entries at 0, 500 and 1000
        // average the last two. Stopping at index keeps the divisor at least 1.
        while (first < index && entries.instant_ms(first) <= instant - span_ms) {
            sum -= std::round(entries.temperature(first) * 1000.0);
            ++first;
        }
        ReadEntry entry;
        entry.time_ms = entries.time_ms(index);
        entry.instant_ms = instant;
        entry.local_time_ms = entries.shown_time_ms(index);
        entry.temperature = sum / 1000.0 / static_cast<double>(index - first + 1);
        // Numbering stretches as runs marks in the result where the average began anew.
        entry.run = stretch;
        average.append(entry);
    }
    return average;
}

}  // namespace ombrax
