#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "logging/log_format.h"

namespace ombrax {

class ZoneRules;

// A stretch of an opened log written out: to a workbook when the name ends in .xlsx, else as a
// log of the same format, its lines copied as they stand.
struct PartExport {
    std::filesystem::path log;
    LogFormat format = LogFormat::xls;
    std::vector<std::string> run_dates;  // a tab log's
    // The first and last entries' own times (as the log's first column holds them).
    std::int64_t from_ms = 0;
    std::int64_t to_ms = 0;
    std::filesystem::path to;
    const ZoneRules* zone = nullptr;

    // Writes it; the error when it was not written, else empty.
    std::string write() const;
};

}  // namespace ombrax
