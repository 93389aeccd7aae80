#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/alarm_options.h"
#include "cli/board_session.h"
#include "cli/cli_command.h"
#include "cli/line_counting_stream.h"
#include "cli/run_control.h"
#include "cli/system/program_starter.h"
#include "common/temperature_scale.h"
#include "logging/log_file_slot.h"
#include "logging/log_format.h"

namespace ombrax {

struct LogOptions {
    std::string file;
    LogFormat format = LogFormat::xls;
    double delay = 1.0;                 // seconds: 0, or at least kShortestInterval
    std::optional<std::int64_t> count;  // --max-lines
    std::optional<double> duration;     // seconds; with a count, whichever ends first
    bool stop_on_error = false;         // end at the first failed read rather than ride it out
    // Seconds between reads within each entry's interval, whose summary is the entry; none: one
    // reading an entry.
    std::optional<double> sample;
    AlarmOptions alarms;     // their events in the events file beside the log
    TemperatureScale scale;  // the unit and the calibration the log is written in
};

// `log`: time-stamped readings appended to a log file.
class LogCommand final : public CliCommand {
  public:
    CLI::App& add_to(CLI::App& app) override;
    std::vector<OwnWord> own_words() const override {
        return {{"--interval", "--delay"}, {"--count", "--max-lines"}};
    }
    void check(const GlobalOptions& global) override;
    int run(const GlobalOptions& global, CliSystem& system) override;
    bool prints() const override { return false; }
    bool reads_the_board() const override { return true; }

    const LogOptions& options() const { return options_; }

  private:
    CLI::App* command_ = nullptr;
    AlarmOptionsDeclared alarms_;
    LogOptions options_;
    std::int64_t max_lines_ = 0;
    double duration_ = 0;
    double sample_ = 0;
    std::string format_;
};

// Loads the board and appends entries to the log at the delay until a limit, a stop or a failed
// write, riding through board faults unless asked to stop at one; `err` gets the causes of
// failures, the outages and the skipped entries. Status 0 when every slot has its entry or was
// skipped by a stall, 1 when the board cost entries (or failed to load), 3 when the log could
// not be written (the log, or an alarm's event in the events file). `programs` runs the alarms'
// command, named `board_name` for it.
int log_entries(const LogOptions& options, BoardSession& board, RunControl& clock,
                LogFileSlot& file, LineCountingStream& err, ProgramStarter* programs = nullptr,
                const std::string& board_name = {});

}  // namespace ombrax
