/*
 * Converts a log into a workbook in the three steps of a command: add_to binds the options, check
 * refuses bad combinations by throwing, and run builds an ExportRequest and hands it to
 * export_workbook. Warnings and progress come back through callbacks while the export runs, and
 * its returned text decides the exit status.
 */
#include "cli/commands/export_command.h"

#include <CLI/CLI.hpp>

#include "cli/diagnostics.h"
#include "cli/exit_status.h"
#include "cli/option_kinds.h"
#include "common/file_names.h"
#include "common/path_text.h"
#include "common/zone_rules.h"
#include "logging/xlsx_export.h"

namespace ombrax {

CLI::App& ExportCommand::add_to(CLI::App& app) {
    // Kept because check() later passes this subcommand to the part options.
    command_ = app.add_subcommand("export", "Write a log as a spreadsheet workbook (.xlsx)");
    CLI::App& command = *command_;
    command.add_option("log", options_.log, "The log: tab-separated (.xls) or CSV")
        ->required()
        ->check(existing_file())
        ->type_name("LOG");
    command.add_option("workbook", options_.workbook, "The workbook to write")
        ->required()
        ->type_name("OUT.xlsx");
    part_options_.add_to(command);
    return command;
}

void ExportCommand::check(const GlobalOptions& /*global*/) {
    if (!ends_in_any_case(options_.workbook, ".xlsx")) {
        throw CLI::ValidationError("OUT.xlsx", "the workbook's name must end in .xlsx");
    }
    part_options_.check(*command_, options_.log);
}

int ExportCommand::run(const GlobalOptions& global, CliSystem& system) {
    if (!part_options_.use_zone(system)) {
        return kExitUsage;
    }
    // The request holds only a pointer to this, so it must live until export_workbook returns.
    const SystemZoneRules zone;
    ExportRequest request{path_of_text(options_.log),
                          path_of_text(options_.workbook),
                          part_options_.run_dates,
                          part_options_.part,
                          &zone,
                          TemperatureUnit::celsius,
                          {},
                          {}};
    request.unit = global.scale.unit;
    request.warn = [&](const std::string& warning) { tell(system.err, "warning: " + warning); };
    // Set by the callback, so the line break below is written only after a progress line. Without
    // it an error would continue on that line.
    bool progress_shown = false;
    if (system.err_is_terminal) {
        // A long export is not silence: one line, written over, on a terminal only.
        request.progress = [&](std::size_t written, std::size_t total) {
            progress_shown = true;
            system.err << '\r' << kProgramName << ": exporting " << written << " of " << total
                       << " entries" << std::flush;
        };
    }
    const std::string error = export_workbook(request);
    if (progress_shown) {
        system.err << '\n' << std::flush;
    }
    // An empty text means success; any other is the cause, shown as it is.
    if (!error.empty()) {
        tell(system.err, error);
        return kExitFileNotWritable;
    }
    return kExitOk;
}

}  // namespace ombrax
