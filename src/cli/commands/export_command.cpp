#include "cli/commands/export_command.h"

#include <CLI/CLI.hpp>

#include "cli/diagnostics.h"
#include "cli/exit_status.h"
#include "cli/option_kinds.h"
#include "common/file_names.h"
#include "logging/xlsx_export.h"

namespace ombrax {

CLI::App& ExportCommand::add_to(CLI::App& app) {
    CLI::App& command =
        *app.add_subcommand("export", "Write a log as a spreadsheet workbook (.xlsx)");
    command.add_option("log", options_.log, "The log: tab-separated (.xls) or CSV")
        ->required()
        ->check(quiet(CLI::ExistingFile))
        ->type_name("LOG");
    command.add_option("workbook", options_.workbook, "The workbook to write")
        ->required()
        ->type_name("OUT.xlsx");
    command
        .add_option("--date", options_.run_dates,
                    "A tab-separated log's date of the first entry of each run with entries, "
                    "once a run, in order (its rows hold times of day only)")
        ->type_name("YYYY-MM-DD")
        ->allow_extra_args(false);
    return command;
}

void ExportCommand::check(const GlobalOptions& /*global*/) {
    if (!ends_in_any_case(options_.workbook, ".xlsx")) {
        throw CLI::ValidationError("OUT.xlsx", "the workbook's name must end in .xlsx");
    }
}

int ExportCommand::run(const GlobalOptions& /*global*/, CliSystem& system) {
    const std::string error = export_workbook(options_.log, options_.workbook, options_.run_dates);
    if (!error.empty()) {
        tell(system.err, error);
        return kExitFileNotWritable;
    }
    return kExitOk;
}

}  // namespace ombrax
