#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "logging/log_format.h"

namespace ombrax {

// One entry of a log as read back. Times are milliseconds since 1970-01-01 of a civil date and
// time, without a zone: a tab-separated log's local time of day on the date the run was given,
// a CSV log's UTC time.
struct ReadEntry {
    std::int64_t time_ms = 0;
    std::optional<std::int64_t> local_time_ms;  // a CSV log's local time, without its offset
    double temperature = 0.0;
    std::optional<std::uint16_t> word;  // a CSV log's register word
    std::size_t run = 0;                // 0 for the first run of the file
    std::size_t line = 0;               // counted from 1
};

// Reads a log of this program's entry by entry: the window program's tab-separated log, whose
// rows hold only a time of day (each run takes its date from `run_dates`, one "YYYY-MM-DD" a
// run, in order; an entry earlier than the one before it falls on the next day), or ombrax-cli's
// CSV log, whose runs are told by its run column. Anything else is an error with its line.
class LogReader {
  public:
    LogReader(std::istream& in, std::vector<std::string> run_dates);

    // The next entry; false at the end of the log, or at an error (then error() says which).
    bool next(ReadEntry& entry);

    const std::string& error() const { return error_; }
    std::optional<LogFormat> format() const { return format_; }
    // The runs begun so far.
    std::size_t runs() const { return runs_; }

  private:
    bool read_line(std::string& line);
    bool begin();
    bool next_tab_entry(ReadEntry& entry);
    bool next_csv_entry(ReadEntry& entry);
    bool begin_run(std::size_t line);  // a tab log's run with entries, from `line`
    bool fail(std::string message);

    std::istream& in_;
    std::vector<std::string> run_dates_;
    std::optional<LogFormat> format_;
    std::string error_;
    std::size_t line_ = 0;
    std::size_t runs_ = 0;
    bool begun_ = false;
    // Tab log: the day of the run's entries and the last time of day seen.
    std::int64_t day_ms_ = 0;
    std::optional<std::int64_t> last_time_of_day_ms_;
    bool run_open_ = false;
    std::vector<ReadEntry> pending_;  // entries of a line read, not handed out yet
    // CSV log: the run column of the run under way.
    std::string run_text_;
};

}  // namespace ombrax
