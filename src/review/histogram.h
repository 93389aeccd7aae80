#pragma once

#include <cstddef>
#include <vector>

#include "logging/log_entry_store.h"

namespace ombrax {

// How the temperatures of a stretch of entries spread: counts in bins of one width, each bin
// centred on a multiple of it. The widths are the sensor's resolution (1/32 °C) doubled as often
// as needed, then 1, 2 and 5 of each power of ten, so that a log's readings (multiples of 1/32,
// rounded to three decimals) fall in the middle of a bin below a degree (on an edge of a wider
// bin, a value goes to the bin above).
struct Histogram {
    double bin_width = 0.0;
    double first_centre = 0.0;        // the centre of the first bin
    std::vector<std::size_t> counts;  // from the lowest bin up
    std::size_t entries = 0;

    double centre(std::size_t bin) const {
        return first_centre + static_cast<double>(bin) * bin_width;
    }
    std::size_t largest_count() const;
};

// The entries [first, end) of `entries` in at most `most_bins` bins (none for no entries).
Histogram histogram_of(const LogEntryStore& entries, std::size_t first, std::size_t end,
                       std::size_t most_bins = 40);

}  // namespace ombrax
