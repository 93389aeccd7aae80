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
#include "cli/reading_lines.h"
#include "cli/run_control.h"
#include "cli/system/program_starter.h"

namespace ombrax {

struct WatchOptions {
    double interval = 1.0;  // seconds: 0, or at least kShortestInterval
    std::optional<std::int64_t> count;
    std::optional<double> duration;  // seconds; with a count, whichever ends first
    WatchFormat format = WatchFormat::text;
    bool stop_on_error = false;
    AlarmOptions alarms;
    TemperatureScale scale;  // the unit and calibration the readings are shown in
};

// `watch`: a reading every interval on standard output, one a line.
class WatchCommand final : public CliCommand {
  public:
    CLI::App& add_to(CLI::App& app) override;
    std::vector<OwnWord> own_words() const override {
        return {{"--delay", "--interval"}, {"--max-lines", "--count"}};
    }
    void check(const GlobalOptions& global) override;
    int run(const GlobalOptions& global, CliSystem& system) override;
    bool prints() const override { return true; }
    bool reads_the_board() const override { return true; }

    const WatchOptions& options() const { return options_; }

  private:
    CLI::App* command_ = nullptr;
    AlarmOptionsDeclared alarms_;
    WatchOptions options_;
    std::int64_t count_ = 0;
    double duration_ = 0;
    std::string format_ = "text";
};

// Loads the board and prints its readings on `out` until a limit or a stop; `err` gets the
// causes of failures, the skipped readings and the alarms' events. `programs` runs the alarms'
// command, named `board_name` for it.
int watch_readings(const WatchOptions& options, BoardSession& board, RunControl& clock,
                   std::ostream& out, LineCountingStream& err, ProgramStarter* programs = nullptr,
                   const std::string& board_name = {});

}  // namespace ombrax
