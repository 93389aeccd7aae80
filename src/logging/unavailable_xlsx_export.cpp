/*
 * Takes the place of the workbook writer in a build without libxlsxwriter: both overloads return
 * the same explanation as text and write no workbook.
 */
#include "logging/xlsx_export.h"

namespace ombrax {

std::string export_workbook(const ExportRequest& /*request*/) {
    return "workbooks cannot be written by this build (it was made without libxlsxwriter)";
}

std::string export_workbook(const std::filesystem::path& log, const std::filesystem::path& workbook,
                            const std::vector<std::string>& run_dates) {
    return export_workbook(ExportRequest{log, workbook, run_dates, {}, nullptr, {}, {}, {}});
}

}  // namespace ombrax
