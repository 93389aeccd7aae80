/*
 * Describes the chosen stretch once, as a LogPart, and passes it to one of two writers picked by
 * the target's name. Either writer's error text is returned unchanged.
 */
#include "viewer/part_export.h"

#include "common/file_names.h"
#include "common/path_text.h"
#include "logging/log_part.h"
#include "logging/log_part_reading.h"
#include "logging/xlsx_export.h"
#include "review/log_part_copy.h"

namespace ombrax {

std::string PartExport::write() const {
    // The part by the entries' own times, which both formats compare in their first column.
    LogPart part;
    part.from_ms = from_ms;
    part.to_ms = to_ms;
    part.in_utc = format != LogFormat::xls;
    // The ending is matched in any case, so "Part.XLSX" also becomes a workbook; the log's own
    // format plays no role in this choice.
    if (ends_in_any_case(path_text(to.filename()), ".xlsx")) {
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
