/*
 * Counts temperatures into equal bins in two steps: the extremes of the stretch fix the bin width
 * and the range of bins, then each entry is rounded to its bin. The counts run without holes from
 * the lowest bin to the highest, so a bin may hold 0.
 */
#include "review/histogram.h"

#include <algorithm>
#include <cmath>

namespace ombrax {

namespace {

// 1/32, 1/16 ... 1, then 2, 5, 10, 20, 50 ...: the first that spans the stretch in the bins.
double bin_width_for(double span, std::size_t most_bins) {
    // The + 1 counts both ends. For a span of 2 and 39 bins, 1/32 would need 65 and is passed
    // over, and 1/16 needs 33 and is taken.
    for (double width = 1.0 / 32.0; width < 1.0; width *= 2.0) {
        if (span / width + 1.0 <= static_cast<double>(most_bins)) {
            return width;
        }
    }
    for (double decade = 1.0;; decade *= 10.0) {
        for (const double step : {1.0, 2.0, 5.0}) {
            // The bound on the decade ends the search for a span that no width fits.
            if (span / (step * decade) + 1.0 <= static_cast<double>(most_bins) || decade > 1e12) {
                return step * decade;
            }
        }
    }
}

}  // namespace

std::size_t Histogram::largest_count() const {
    return counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
}

Histogram histogram_of(const LogEntryStore& entries, std::size_t first, std::size_t end,
                       std::size_t most_bins) {
    Histogram histogram;
    end = std::min(end, entries.size());
    if (first >= end || most_bins == 0) {
        return histogram;
    }
    const LogEntryStore::Extremes extremes = entries.extremes(first, end);
    // One bin is held back because rounding the two extremes outwards can add one.
    histogram.bin_width = bin_width_for(extremes.highest_temperature - extremes.lowest_temperature,
                                        std::max<std::size_t>(most_bins, 2) - 1);
    const auto bin_of = [&histogram](double celsius) {
        return std::llround(celsius / histogram.bin_width);
    };
    const long long lowest = bin_of(extremes.lowest_temperature);
    const long long highest = bin_of(extremes.highest_temperature);
    histogram.first_centre = static_cast<double>(lowest) * histogram.bin_width;
    histogram.counts.assign(static_cast<std::size_t>(highest - lowest + 1), 0);
    for (std::size_t index = first; index < end; ++index) {
        // Rounding keeps order, so no entry falls below the lowest bin or above the highest.
        ++histogram.counts[static_cast<std::size_t>(bin_of(entries.temperature(index)) - lowest)];
    }
    histogram.entries = end - first;
    return histogram;
}

}  // namespace ombrax
