/*
 * Parses and checks the options that pick a part of a log: run dates, a time range, a zone and a
 * run number. add_to declares them on a command, check turns the parsed text into `part` or
 * throws, and use_zone applies the zone to the process. `part` is ready for use once check has
 * returned. date_time_ms converts the two ends of the time range.
 */
#include "cli/commands/log_part_options.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <tuple>

#include "cli/diagnostics.h"
#include "cli/option_kinds.h"
#include "common/path_text.h"
#include "logging/log_fields.h"
#include "logging/log_format.h"

namespace ombrax {

namespace {

// The log's format by its first line; none when it cannot be read or is no log.
std::optional<LogFormat> format_of_file(const std::string& path) {
    // Binary mode keeps a carriage return that a platform might drop; it is then taken off and a
    // full line ending put back, so logs with either ending compare alike.
    std::ifstream in(path_of_text(path), std::ios::binary);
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

// The Z is reported through `utc` and the result is not shifted for it, so the caller must keep
// track of which clock the number is in.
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
    // For 2027-01-02 this gives 00:00 of that day, or 23:59:59.999 with `end_of_day`.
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
    // 14:30:15.250 has 12 characters with the point at index 8: 250 becomes the milliseconds and
    // 14:30:15 goes on to be parsed. Three digits cannot overflow stoi, and the digit check keeps
    // out a sign or blank that it would accept.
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

// --date takes one value each time it is given; without allow_extra_args(false) a list option
// would also swallow the words after it, such as the log's name.
void LogPartOptions::add_to(CLI::App& command) {
    command
        .add_option("--date", run_dates,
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
        .add_option("--zone", zone,
                    "The time zone a tab-separated log was written in, whose rules tell a change "
                    "of the clocks from midnight (default: this machine's)")
        ->type_name("AREA/CITY");
    command.add_option("--run", run_, "Only the entries of run N (as the workbook counts them)")
        ->check(whole_number_from(1))
        ->type_name("N");
}

void LogPartOptions::check(const CLI::App& command, const std::string& log) {
    for (const std::string& date : run_dates) {
        if (!log_fields::date_ms(date)) {
            throw CLI::ValidationError("--date",
                                       date + " is not a day of the calendar (YYYY-MM-DD)");
        }
    }
    // The file is opened only when dates were given; one whose format cannot be told passes here.
    if (!run_dates.empty() && format_of_file(log) == LogFormat::csv) {
        throw CLI::ValidationError("--date",
                                   "is for a tab-separated log: a CSV log holds its own dates");
    }
    bool from_utc = false;
    bool to_utc = false;
    // Each tuple points at an option's text and at where its results go, so both ends share one
    // loop; a bound not given stays unset.
    for (const auto& [name, text, end_of_day, utc, into] :
         {std::tuple{"--from", &from_, false, &from_utc, &part.from_ms},
          std::tuple{"--to", &to_, true, &to_utc, &part.to_ms}}) {
        if (command.count(name) == 0) {
            continue;
        }
        *into = date_time_ms(*text, end_of_day, *utc);
        if (!*into) {
            throw CLI::ValidationError(name,
                                       "give a date-time: YYYY-MM-DD, YYYY-MM-DD HH:MM[:SS], "
                                       "a Z after it for UTC");
        }
    }
    if (command.count("--from") > 0 && command.count("--to") > 0) {
        // A UTC bound and a local one cannot be compared, so this comes before the order check.
        // Both values are set by now, or the loop would have thrown. The same date for both
        // passes, as its first and last millisecond.
        if (from_utc != to_utc) {
            throw CLI::ValidationError("--to", "give --from and --to both in UTC (Z) or neither");
        }
        if (*part.from_ms > *part.to_ms) {
            throw CLI::ValidationError("--to", "is before --from");
        }
    }
    part.in_utc = from_utc || to_utc;
    if (command.count("--run") > 0) {
        // Counted from 1 on the command line and from 0 in the part: --run 1 becomes 0.
        part.run = run_ - 1;
    }
}

bool LogPartOptions::use_zone(CliSystem& system) const {
    if (zone.empty() || system.use_time_zone(zone)) {
        return true;
    }
    tell(system.err, "--zone: " + zone +
                         " is not a time zone this system knows (give AREA/CITY, e.g. "
                         "Europe/Berlin)");
    return false;
}

}  // namespace ombrax
