#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ombrax {

// A log of this program's (tab-separated or CSV) as a workbook (.xlsx): a sheet of entries with
// typed date-time cells, temperatures as numbers shown with three decimals and a frozen header;
// a sheet of figures per run (entries, start, end, minimum, maximum, mean, standard deviation,
// largest gap) with a line chart of the temperature over time, one series a run. A tab-separated
// log holds times of day only: `run_dates` gives each run with entries the date of its first
// entry ("YYYY-MM-DD"), in order. Written whole or not at all: an empty text when `workbook`
// holds the export, else why not (nothing is left under that name then).
std::string export_workbook(const std::filesystem::path& log, const std::filesystem::path& workbook,
                            const std::vector<std::string>& run_dates);

}  // namespace ombrax
