/*
 * Answers every export request with a fixed error text, touching neither the log nor the target.
 */
#include "logging/xlsx_export.h"

namespace ombrax {

std::string export_workbook(const std::filesystem::path&, const std::filesystem::path&,
                            const std::vector<std::string>&) {
    return "workbooks cannot be written by this build (it was made without libxlsxwriter)";
}

}  // namespace ombrax
