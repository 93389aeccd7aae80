#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/commands/log_part_options.h"
#include "logging/entry_figures.h"
#include "logging/log_format.h"

namespace ombrax {

// The figures of a log, per run and over the whole, as `stats` prints them.
struct LogStatistics {
    std::optional<LogFormat> format;
    std::vector<std::optional<EntryFigures>> runs;  // by run; none for a run outside the part
    EntryFigures whole;
    // With the log's events file: each alarm's trips and time in alarm over the entries read.
    struct Alarm {
        std::string rule;
        std::int64_t trips = 0;
        std::int64_t in_alarm_ms = 0;
    };
    std::vector<Alarm> alarms;
    TemperatureUnit unit = TemperatureUnit::celsius;  // the figures are shown in
    bool calibrated = false;  // the log's temperatures were corrected by a calibration
};

// `stats`: a log's figures on standard output, the same as a workbook's; no board is needed.
class StatsCommand final : public CliCommand {
  public:
    CLI::App& add_to(CLI::App& app) override;
    void check(const GlobalOptions& global) override;
    int run(const GlobalOptions& global, CliSystem& system) override;
    bool prints() const override { return true; }

  private:
    CLI::App* command_ = nullptr;
    std::string log_;
    std::string format_ = "text";
    LogPartOptions part_options_;
};

// The statistics as text (a table, a row a run and one "all") or as one JSON object.
void print_statistics(const LogStatistics& statistics, bool json, std::ostream& out);

}  // namespace ombrax
