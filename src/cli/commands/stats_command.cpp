/*
 * Reads a log back and prints its figures per run and over the whole, as a table or one JSON
 * object. run applies the zone, then read_log_part hands over the entries one by one; each is
 * added to its run's figures and to the whole, so no list of entries is kept. The log's events, if
 * there are some, then give each alarm's trips and time in alarm over the span of the entries
 * read. print_statistics shows the result through kFigures, the one list behind both output forms.
 */
#include "cli/commands/stats_command.h"

#include <CLI/CLI.hpp>

#include "cli/diagnostics.h"
#include "cli/exit_status.h"
#include "cli/option_kinds.h"
#include "cli/reading_record.h"
#include "common/local_time.h"
#include "common/path_text.h"
#include "common/zone_rules.h"
#include "logging/alarm_events.h"
#include "logging/figure_texts.h"
#include "logging/log_part_reading.h"

namespace ombrax {

namespace {

using figure_texts::seconds_text;
using figure_texts::temperature_text;

// The figures of a stretch, each with its name in the table and in JSON ("minimum_c", its
// ending the unit's letter), the temperatures in the unit asked for.
struct Figure {
    const char* heading;
    const char* key;
    // Gives the text as the table prints it; JSON uses the same text, in quotes if `quoted` is
    // set, as for the start and end times, and bare for numbers.
    std::string (*value)(const EntryFigures& figures, TemperatureUnit unit);
    bool quoted;
    bool temperature = false;  // its key ends in the unit's letter
};

// For a temperature itself; `apart` is for differences, where the unit's zero point must not come
// in. 10 °C is 50 °F, but a spread of 10 °C is 18 °F.
std::string in(double celsius, TemperatureUnit unit) {
    return temperature_text(in_unit(celsius, unit));
}
std::string apart(double celsius, TemperatureUnit unit) {
    return temperature_text(difference_in_unit(celsius, unit));
}

// The order here is that of the table's columns and the JSON keys. print_statistics marks the
// start and end headings by position, so those two must stay at indexes 1 and 2. The deviation and
// peak-to-peak are differences and go through `apart`.
const Figure kFigures[] = {
    {"entries", "entries",
     [](const EntryFigures& f, TemperatureUnit) { return std::to_string(f.entries); }, false},
    {"start", "start",
     [](const EntryFigures& f, TemperatureUnit) { return civil_time_text(f.start_ms); }, true},
    {"end", "end", [](const EntryFigures& f, TemperatureUnit) { return civil_time_text(f.end_ms); },
     true},
    {"minimum", "minimum_",
     [](const EntryFigures& f, TemperatureUnit u) { return in(f.minimum, u); }, false, true},
    {"maximum", "maximum_",
     [](const EntryFigures& f, TemperatureUnit u) { return in(f.maximum, u); }, false, true},
    {"mean", "mean_", [](const EntryFigures& f, TemperatureUnit u) { return in(f.mean, u); }, false,
     true},
    {"sd", "sd_",
     [](const EntryFigures& f, TemperatureUnit u) { return apart(f.standard_deviation(), u); },
     false, true},
    {"peak-to-peak", "peak_to_peak_",
     [](const EntryFigures& f, TemperatureUnit u) { return apart(f.maximum - f.minimum, u); },
     false, true},
    {"largest gap (s)", "largest_gap_s",
     [](const EntryFigures& f, TemperatureUnit) { return seconds_text(f.largest_gap_ms); }, false},
};

// The key minimum_ becomes minimum_c for Celsius; largest_gap_s is not a temperature and stays as
// it is.
std::string key_of(const Figure& figure, TemperatureUnit unit) {
    return std::string(figure.key) + (figure.temperature ? std::string(unit_suffix(unit)) : "");
}

// The rows in columns, each as wide as its widest text and two blanks apart.
void print_table(const std::vector<std::vector<std::string>>& rows, std::ostream& out) {
    // The first row sets the number of columns: there must be one, and no later row may be longer,
    // or `widths` would be overrun.
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            // The last column is not padded. In a column 12 wide, a text of 4 gets 12 - 4 + 2 = 10
            // blanks after it.
            if (column + 1 < row.size()) {
                line += std::string(widths[column] - row[column].size() + 2, ' ');
            }
        }
        out << line << '\n';
    }
}

// `first_value` goes in as it stands, so the caller passes finished JSON: a bare run number, or
// "all" with its quotes.
std::string json_object(const std::string& first_key, const std::string& first_value,
                        const EntryFigures& figures, TemperatureUnit unit) {
    std::string object = "{" + reading_record::json_string(first_key) + ":" + first_value;
    for (const Figure& figure : kFigures) {
        const std::string value = figure.value(figures, unit);
        object += "," + reading_record::json_string(key_of(figure, unit)) + ":" +
                  (figure.quoted ? reading_record::json_string(value) : value);
    }
    return object + "}";
}

}  // namespace

void print_statistics(const LogStatistics& statistics, bool json, std::ostream& out) {
    const TemperatureUnit unit = statistics.unit;
    // A CSV log's first column is UTC, a tab log's the local time of its rows.
    const std::string times = statistics.format == LogFormat::csv ? "UTC" : "local";
    if (json) {
        out << "{\"times\":" << reading_record::json_string(times) << ",\"runs\":[";
        // Runs without figures are skipped, so the comma depends on what was printed and not on
        // the index: with run 1 missing, run 2 comes first and gets none. A run keeps its number
        // whichever others are left out.
        bool first = true;
        for (std::size_t run = 0; run < statistics.runs.size(); ++run) {
            if (statistics.runs[run]) {
                out << (first ? "" : ",")
                    << json_object("run", std::to_string(run + 1), *statistics.runs[run], unit);
                first = false;
            }
        }
        out << "],\"all\":" << json_object("run", "\"all\"", statistics.whole, unit);
        out << ",\"calibrated\":" << (statistics.calibrated ? "true" : "false");
        // The key is left out altogether when there are no alarms, so a consumer of the JSON must
        // allow for its absence.
        if (!statistics.alarms.empty()) {
            out << ",\"alarms\":[";
            for (std::size_t at = 0; at < statistics.alarms.size(); ++at) {
                const LogStatistics::Alarm& alarm = statistics.alarms[at];
                out << (at == 0 ? "" : ",")
                    << "{\"alarm\":" << reading_record::json_string(alarm.rule)
                    << ",\"trips\":" << alarm.trips
                    << ",\"time_in_alarm_s\":" << seconds_text(alarm.in_alarm_ms) << "}";
            }
            out << "]";
        }
        out << "}\n";
        return;
    }
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> heading{"run"};
    for (const Figure& figure : kFigures) {
        heading.emplace_back(figure.heading);
    }
    for (std::size_t column = 0; column < std::size(kFigures); ++column) {
        // Celsius headings carry no unit. A figure's heading sits one place further on, since the
        // first column is the run.
        if (kFigures[column].temperature && unit != TemperatureUnit::celsius) {
            heading[column + 1] += " (" + std::string(unit_symbol(unit)) + ")";
        }
    }
    heading[2] += " (" + times + ")";
    heading[3] += " (" + times + ")";
    rows.push_back(heading);
    const auto row_of = [unit](std::string name, const EntryFigures& figures) {
        std::vector<std::string> row{std::move(name)};
        for (const Figure& figure : kFigures) {
            row.push_back(figure.value(figures, unit));
        }
        return row;
    };
    for (std::size_t run = 0; run < statistics.runs.size(); ++run) {
        if (statistics.runs[run]) {
            rows.push_back(row_of(std::to_string(run + 1), *statistics.runs[run]));
        }
    }
    rows.push_back(row_of("all", statistics.whole));
    print_table(rows, out);
    if (statistics.calibrated) {
        out << "(the log's temperatures are corrected by the calibration it was written with)\n";
    }
    // A table of its own, so that its column widths do not depend on the figures above.
    if (!statistics.alarms.empty()) {
        std::vector<std::vector<std::string>> alarms{{"alarm", "trips", "time in alarm (s)"}};
        for (const LogStatistics::Alarm& alarm : statistics.alarms) {
            alarms.push_back(
                {alarm.rule, std::to_string(alarm.trips), seconds_text(alarm.in_alarm_ms)});
        }
        out << '\n';
        print_table(alarms, out);
    }
}

CLI::App& StatsCommand::add_to(CLI::App& app) {
    command_ = app.add_subcommand(
        "stats", "Print a log's figures per run and over the whole, as a workbook has them");
    command_->add_option("log", log_, "The log: tab-separated (.xls) or CSV")
        ->required()
        ->check(existing_file())
        ->type_name("LOG");
    part_options_.add_to(*command_);
    command_->add_option("--format", format_, "Output format (default: text)")
        ->check(one_of({"text", "json"}))
        ->type_name("text|json");
    return *command_;
}

void StatsCommand::check(const GlobalOptions& /*global*/) {
    part_options_.check(*command_, log_);
}

int StatsCommand::run(const GlobalOptions& global, CliSystem& system) {
    // Comes before the log is read: the zone is set for the whole process, and a tab-separated
    // log's local times are judged by its rules.
    if (!part_options_.use_zone(system)) {
        return kExitUsage;
    }
    const SystemZoneRules zone;
    LogPartReading reading{
        path_of_text(log_), part_options_.run_dates, part_options_.part, &zone,
        [&](const std::string& warning) { tell(system.err, "warning: " + warning); }};
    LogStatistics statistics;
    statistics.unit = global.scale.unit;
    LogScale scale;
    std::optional<std::int64_t> first_instant;  // of the entries read, for the alarms' times
    std::optional<std::int64_t> last_instant;
    const std::string error = read_log_part(
        reading,
        [&](const ReadEntry& entry) {
            // The earliest and latest instants, whatever order the entries come in; value_or lets
            // the first entry set both.
            first_instant = std::min(first_instant.value_or(entry.instant()), entry.instant());
            last_instant = std::max(last_instant.value_or(entry.instant()), entry.instant());
            // Run indexes start at 0 and may leave gaps: if the first entry read is of run 2, the
            // list becomes 3 long, and runs 0 and 1 stay empty and are not printed.
            if (entry.run >= statistics.runs.size()) {
                statistics.runs.resize(entry.run + 1);
            }
            std::optional<EntryFigures>& run = statistics.runs[entry.run];
            if (!run) {
                run.emplace();
            }
            run->add(entry);
            statistics.whole.add(entry);
        },
        statistics.format, &scale);
    statistics.calibrated = scale.calibrated;
    // After an error no figures are printed, even if entries were already summed up. Trouble with
    // the events file below costs a warning and the figures still come out.
    if (!error.empty()) {
        tell(system.err, error);
        return kExitFileNotWritable;
    }
    const ReadEvents events = load_events(events_path_of(path_of_text(log_)));
    if (!events.error.empty()) {
        tell(system.err, "warning: " + events.error);
    }
    // Both instants are set together, so testing one covers the other; without an entry there is
    // no span to measure the alarms over.
    if (first_instant && !events.events.empty()) {
        for (const AlarmHistory& history : alarm_histories(events.events, *last_instant)) {
            const InAlarm within = in_alarm_within(history.spans, *first_instant, *last_instant);
            statistics.alarms.push_back({history.alarm, within.trips, within.ms});
        }
    }
    print_statistics(statistics, format_ == "json", system.out);
    return kExitOk;
}

}  // namespace ombrax
