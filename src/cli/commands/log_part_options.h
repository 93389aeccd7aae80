#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "logging/log_part.h"

namespace ombrax {

// The options of a command that reads a log back (export, stats): a tab log's dates and zone,
// and the part of the log to take (--from, --to, --run), each checked as usage.
class LogPartOptions {
  public:
    void add_to(CLI::App& command);
    // Throws CLI::ValidationError for a date not in the calendar, a date for a CSV log, a time
    // that is no date-time, or --to before --from.
    void check(const CLI::App& command, const std::string& log);
    // Makes --zone the process's zone; false after one line on `err` when the system knows none
    // by that name.
    bool use_zone(CliSystem& system) const;

    std::vector<std::string> run_dates;  // a tab-separated log's date of each run's first entry
    std::string zone;                    // empty: the machine's
    LogPart part;

  private:
    std::string from_;
    std::string to_;
    std::size_t run_ = 0;
};

// "2027-01-02", "2027-01-02 14:30", "2027-01-02T14:30:15.250", each with a "Z" for UTC, as
// milliseconds since 1970-01-01; `end_of_day` takes a date alone as its last millisecond. None
// when the text is not one of those forms or not a day of the calendar.
std::optional<std::int64_t> date_time_ms(const std::string& text, bool end_of_day, bool& utc);

}  // namespace ombrax
