#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/zone_rules.h"

namespace ombrax {

// Which of a log's entries go into a workbook: all, or those of one run, or of a span of time.
struct ExportChoice {
    // Entries from `from_ms` to `to_ms` (both included), in milliseconds since 1970-01-01 of the
    // local time the log's rows show (a CSV log's local column), or of UTC with `in_utc` (a CSV
    // log's UTC column; a tab-separated log has none).
    std::optional<std::int64_t> from_ms;
    std::optional<std::int64_t> to_ms;
    bool in_utc = false;
    std::optional<std::size_t> run;  // counted from 0
};

// What an export is asked to do, and what it tells on its way.
struct ExportRequest {
    std::filesystem::path log;
    std::filesystem::path workbook;
    // A tab-separated log holds times of day only: the date of each run's first entry
    // ("YYYY-MM-DD"), in order.
    std::vector<std::string> run_dates;
    ExportChoice choice;
    // The rules that tell a tab log's change of the clocks from midnight, and give its entries'
    // instants for the gaps; none: every step back is midnight.
    const ZoneRules* zone = nullptr;
    // Told of the entries written so far and the number to write, now and then (at most a few
    // times a second); none: nothing told.
    std::function<void(std::size_t written, std::size_t total)> progress;
    // Told of what was left out without ending the export (a torn last line).
    std::function<void(const std::string& warning)> warn;
};

// Rows of a worksheet: its header and 1,048,575 entries.
inline constexpr std::size_t kEntriesPerSheet = 1'048'575;

// A log of this program's (tab-separated or CSV) as a workbook (.xlsx): the entries on sheets of
// typed date-time cells, temperatures as numbers shown with three decimals and a frozen header
// ("Entries", then "Entries 2", ... for more than a sheet holds); a sheet of figures per run and
// over the whole export (entries, start, end, minimum, maximum, mean, standard deviation,
// largest gap) with a line chart of the temperature over time, one series a run. Written whole
// or not at all: an empty text when the workbook holds the export, else why not (nothing is left
// under that name then).
std::string export_workbook(const ExportRequest& request);

// The same for the whole log, telling nothing on the way.
std::string export_workbook(const std::filesystem::path& log, const std::filesystem::path& workbook,
                            const std::vector<std::string>& run_dates);

}  // namespace ombrax
