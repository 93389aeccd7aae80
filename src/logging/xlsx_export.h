#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/temperature_unit.h"
#include "common/zone_rules.h"
#include "logging/log_part.h"

namespace ombrax {

// What an export is asked to do, and what it tells on its way.
struct ExportRequest {
    std::filesystem::path log;
    std::filesystem::path workbook;
    // A tab-separated log holds times of day only: the date of each run's first entry
    // ("YYYY-MM-DD"), in order.
    std::vector<std::string> run_dates;
    LogPart choice;
    // The rules that tell a tab log's change of the clocks from midnight, and give its entries'
    // instants for the gaps; none: every step back is midnight.
    const ZoneRules* zone = nullptr;
    // The unit of the workbook's temperatures and their captions.
    TemperatureUnit unit = TemperatureUnit::celsius;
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
