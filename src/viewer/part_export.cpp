#include "viewer/part_export.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "logging/log_part.h"
#include "logging/log_part_reading.h"
#include "logging/xlsx_export.h"
#include "review/log_part_copy.h"

namespace ombrax {

namespace {

// The ending in any case (".XLSX" too); a name in any letters (u8string never throws).
bool names_a_workbook(const std::filesystem::path& path) {
    const std::u8string ending = path.extension().u8string();
    const std::u8string_view workbook = u8".xlsx";
    return std::equal(ending.begin(), ending.end(), workbook.begin(), workbook.end(),
                      [](char8_t letter, char8_t wanted) {
                          return std::tolower(static_cast<unsigned char>(letter)) == wanted;
                      });
}

}  // namespace

std::string PartExport::write() const {
    // The part by the entries' own times, which both formats compare in their first column.
    LogPart part;
    part.from_ms = from_ms;
    part.to_ms = to_ms;
    part.in_utc = format != LogFormat::xls;
    if (names_a_workbook(to)) {
        ExportRequest request;
        request.log = log;
        request.workbook = to;
        request.run_dates = run_dates;
        request.choice = part;
        request.zone = zone;
        return export_workbook(request);
    }
    LogPartReading reading;
    reading.log = log;
    reading.run_dates = run_dates;
    reading.part = part;
    reading.zone = zone;
    return copy_log_part(reading, to);
}

}  // namespace ombrax
