#pragma once

#include <algorithm>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include "logging/log_format.h"

namespace ombrax {

// The figures of a stretch of entries (a run, a whole log, a chosen range), gathered entry by
// entry in one pass: count, start and end, minimum, maximum, mean and the sample's standard
// deviation (Welford's, steady over millions of entries), and the largest gap between two
// entries.
struct EntryFigures {
    std::size_t entries = 0;
    std::int64_t start_ms = 0;
    std::int64_t end_ms = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    double mean = 0.0;
    double squares = 0.0;  // sum of squared differences from the mean
    std::int64_t largest_gap_ms = 0;
    std::int64_t last_instant_ms = 0;

    // An entry as read back: its interval's extremes when it sums one up, its instant for the
    // gaps where the log gives one.
    void add(const ReadEntry& entry) {
        add(entry.time_ms, entry.temperature, entry.lowest(), entry.highest(), entry.instant());
    }

    void add(std::int64_t time_ms, double temperature) {
        add(time_ms, temperature, temperature, temperature, time_ms);
    }

    // An entry that sums up an interval: its mean, and the lowest and highest readings in it.
    // `instant_ms` is the entry's UTC instant, which the gaps are measured on: a local time
    // jumps at a change of the clocks, the time between entries does not.
    void add(std::int64_t time_ms, double temperature, double lowest, double highest,
             std::int64_t instant_ms) {
        if (entries == 0) {
            start_ms = time_ms;
            minimum = lowest;
            maximum = highest;
        } else {
            largest_gap_ms = std::max(largest_gap_ms, instant_ms - last_instant_ms);
        }
        end_ms = time_ms;
        last_instant_ms = instant_ms;
        ++entries;
        minimum = std::min(minimum, lowest);
        maximum = std::max(maximum, highest);
        const double difference = temperature - mean;
        mean += difference / static_cast<double>(entries);
        squares += difference * (temperature - mean);
    }

    // The sample's standard deviation (n - 1): 1.0 for 1, 2, 3; 0 for fewer than two entries.
    double standard_deviation() const {
        return entries > 1 ? std::sqrt(squares / static_cast<double>(entries - 1)) : 0.0;
    }
};

}  // namespace ombrax
