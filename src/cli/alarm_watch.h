#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/reading.h"
#include "cli/alarm_options.h"
#include "cli/line_counting_stream.h"
#include "cli/run_control.h"
#include "cli/system/program_starter.h"
#include "common/alarm_rule.h"
#include "common/calibration.h"
#include "common/local_time.h"
#include "logging/log_file_slot.h"

namespace ombrax {

// Where a run's alarm events go besides the line each is told in.
struct AlarmOutlets {
    // A whole line of the program's own (with its line end), told even while a board's
    // repeated lines are held back.
    std::function<void(const std::string& line)> tell;
    // The events file, when the run logs: written through the log's own slot.
    LogFileSlot* events_file = nullptr;
    std::filesystem::path events_path;
    // Runs the user's command; none without one.
    ProgramStarter* programs = nullptr;
    std::string board;  // the board's name for the command ("1-2.4", "sim")
    // Each change of an alarm's state (by its place in the rules), for serve's outputs.
    std::function<void(std::size_t alarm, bool tripped)> changed;
};

// Lines told on the stream that a board's lines are counted on, past its muting.
std::function<void(const std::string& line)> told_around_the_board(LineCountingStream& err);

// A run's alarms followed over its readings on the monotonic clock (a change of the wall clock
// neither trips nor clears one), each trip and clear told on one line, written to the events
// file and given to the user's command. An alarm is an event, not a failure: nothing here ends
// or fails the run.
class AlarmWatch {
  public:
    // A calibration corrects each reading before the rules see it (their limits are in °C).
    AlarmWatch(const AlarmOptions& options, RunControl& clock, AlarmOutlets outlets,
               std::optional<Calibration> calibration = std::nullopt);

    // A reading of the board (corrected by the calibration), or none when the read failed.
    void observe(const Reading& reading);
    void observe(std::nullopt_t none) { observe_celsius(none); }
    // A temperature as the rules take it, or none.
    void observe_celsius(std::optional<float> celsius);

    // Events the events file could not take (a full disk); told as they are lost.
    std::int64_t unwritten_events() const { return unwritten_; }
    bool any() const { return !states_.empty(); }

  private:
    void report(const AlarmRule& rule, bool tripped, std::optional<float> celsius);
    void write_event(const LocalTime& time, const std::string& alarm, bool tripped,
                     std::optional<float> celsius);
    void run_command(const AlarmRule& rule, bool tripped, const LocalTime& time,
                     std::optional<float> celsius);

    std::vector<AlarmState> states_;
    std::vector<std::string> command_;
    RunControl& clock_;
    AlarmOutlets outlets_;
    RunControl::TimePoint start_;
    std::int64_t unwritten_ = 0;
    std::optional<Calibration> calibration_;
};

}  // namespace ombrax
