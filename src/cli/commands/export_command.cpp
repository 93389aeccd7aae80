#include "cli/commands/export_command.h"

#include <CLI/CLI.hpp>
#include <fstream>

#include "cli/diagnostics.h"
#include "cli/exit_status.h"
#include "cli/option_kinds.h"
#include "common/file_names.h"
#include "logging/log_fields.h"
#include "logging/log_format.h"

namespace ombrax {

namespace {

// The log's format by its first line; none when it cannot be read or is no log.
std::optional<LogFormat> format_of_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string first;
    if (!std::getline(in, first)) {
        return std::nullopt;
    }
    if (!first.empty() && first.back() == '\r') {
        first.pop_back();
    }
    return log_format_of_start(first + "\r\n");
}

}  // namespace

std::optional<std::int64_t> date_time_ms(const std::string& text, bool end_of_day, bool& utc) {
    std::string_view rest = text;
    utc = rest.ends_with('Z');
    if (utc) {
        rest.remove_suffix(1);
    }
    const std::optional<std::int64_t> day = log_fields::date_ms(rest.substr(0, 10));
    if (!day) {
        return std::nullopt;
    }
    if (rest.size() == 10) {
        return end_of_day ? *day + log_fields::kDayMs - 1 : *day;
    }
    if (rest[10] != ' ' && rest[10] != 'T') {
        return std::nullopt;
    }
    std::string clock(rest.substr(11));
    if (clock.size() == 5) {
        clock += ":00";  // HH:MM
    }
    std::int64_t milliseconds = 0;
    if (clock.size() == 12 && clock[8] == '.') {
        const std::string fraction = clock.substr(9);
        if (fraction.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        milliseconds = std::stoi(fraction);
        clock.resize(8);
    }
    const std::optional<std::int64_t> time = log_fields::time_of_day_ms(clock);
    if (!time) {
        return std::nullopt;
    }
    return *day + *time + milliseconds;
}

CLI::App& ExportCommand::add_to(CLI::App& app) {
    command_ = app.add_subcommand("export", "Write a log as a spreadsheet workbook (.xlsx)");
    CLI::App& command = *command_;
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
    command
        .add_option("--from", from_,
                    "Only entries from this local time on (YYYY-MM-DD[ HH:MM[:SS]]; with Z, a CSV "
                    "log's UTC)")
        ->type_name("TIME");
    command
        .add_option("--to", to_, "Only entries up to this local time (a date alone: its whole day)")
        ->type_name("TIME");
    command
        .add_option("--zone", options_.zone,
                    "The time zone a tab-separated log was written in, whose rules tell a change "
                    "of the clocks from midnight (default: this machine's)")
        ->type_name("AREA/CITY");
    command.add_option("--run", run_, "Only the entries of run N (as the workbook counts them)")
        ->check(whole_number_from(1))
        ->type_name("N");
    return command;
}

void ExportCommand::check(const GlobalOptions& /*global*/) {
    if (!ends_in_any_case(options_.workbook, ".xlsx")) {
        throw CLI::ValidationError("OUT.xlsx", "the workbook's name must end in .xlsx");
    }
    for (const std::string& date : options_.run_dates) {
        if (!log_fields::date_ms(date)) {
            throw CLI::ValidationError("--date",
                                       date + " is not a day of the calendar (YYYY-MM-DD)");
        }
    }
    if (!options_.run_dates.empty() && format_of_file(options_.log) == LogFormat::csv) {
        throw CLI::ValidationError("--date",
                                   "is for a tab-separated log: a CSV log holds its own dates");
    }
    bool from_utc = false;
    bool to_utc = false;
    for (const auto& [name, text, end_of_day, utc, into] :
         {std::tuple{"--from", &from_, false, &from_utc, &options_.choice.from_ms},
          std::tuple{"--to", &to_, true, &to_utc, &options_.choice.to_ms}}) {
        if (command_->count(name) == 0) {
            continue;
        }
        *into = date_time_ms(*text, end_of_day, *utc);
        if (!*into) {
            throw CLI::ValidationError(name,
                                       "give a date-time: YYYY-MM-DD, YYYY-MM-DD HH:MM[:SS], "
                                       "a Z after it for UTC");
        }
    }
    if (command_->count("--from") > 0 && command_->count("--to") > 0) {
        if (from_utc != to_utc) {
            throw CLI::ValidationError("--to", "give --from and --to both in UTC (Z) or neither");
        }
        if (*options_.choice.from_ms > *options_.choice.to_ms) {
            throw CLI::ValidationError("--to", "is before --from");
        }
    }
    options_.choice.in_utc = from_utc || to_utc;
    if (command_->count("--run") > 0) {
        options_.choice.run = run_ - 1;
    }
}

int ExportCommand::run(const GlobalOptions& /*global*/, CliSystem& system) {
    if (!options_.zone.empty() && !system.use_time_zone(options_.zone)) {
        tell(system.err, "--zone: " + options_.zone +
                             " is not a time zone this system knows (give AREA/CITY, e.g. "
                             "Europe/Berlin)");
        return kExitUsage;
    }
    const SystemZoneRules zone;
    ExportRequest request{
        options_.log, options_.workbook, options_.run_dates, options_.choice, &zone, {}, {}};
    request.warn = [&](const std::string& warning) { tell(system.err, "warning: " + warning); };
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
    if (!error.empty()) {
        tell(system.err, error);
        return kExitFileNotWritable;
    }
    return kExitOk;
}

}  // namespace ombrax
