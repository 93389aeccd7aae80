#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/zone_rules.h"
#include "logging/log_format.h"

namespace ombrax {

// The reading back of a log's lines, one whole line at a time (without its line end), of
// whichever format the first line says (see log_formats()). LogReader feeds it from a stream;
// a log that grows is fed its new lines as they come.
class LogLineReader {
  public:
    // `run_dates`: a tab-separated log's date of each run's first entry; `zone`: the rules that
    // tell its change of the clocks from midnight (none: every step back is midnight).
    LogLineReader(std::vector<std::string> run_dates, const ZoneRules* zone);

    // The entries of the next line, appended to `entries`. False at an error (error() says which
    // line); every later line is refused then too.
    bool line(std::string_view text, std::vector<ReadEntry>& entries);
    // Whole lines at once, each ending in LF, their entries into `store` (a format may read
    // them on `workers`).
    bool store(std::string_view text, LogEntryStore& store, Workers& workers);

    // After an error on a line that is no entry: the error is let go, so that the lines after
    // that one are read (a viewer shows all it can). False, with the error kept, after an error
    // that leaves nothing to read after it (a tab log's run without its date).
    bool pass_over_failed_line();
    // The next line counted as read without reading it (one too long to be read).
    void pass_over_line() { ++lines_; }

    // The whole log has been fed: false when what was read does not add up (more dates than
    // runs, an empty log).
    bool finish();

    const std::string& error() const { return error_; }
    std::optional<LogFormat> format() const { return format_; }
    // What its header says its temperatures are (read back in °C all the same).
    const LogScale& scale() const { return scale_; }
    // The lines read, the one an error was on among them.
    std::size_t lines() const { return lines_; }
    std::size_t runs() const { return parser_ ? parser_->runs() : 0; }
    std::vector<std::string> take_warnings() {
        return parser_ ? parser_->take_warnings() : std::vector<std::string>{};
    }

  private:
    bool begin(std::string_view first, std::vector<ReadEntry>& entries);
    bool fail(std::string message);

    std::vector<std::string> run_dates_;
    const ZoneRules* zone_;
    std::optional<LogFormat> format_;
    LogScale scale_;
    std::unique_ptr<LogEntryParser> parser_;
    std::string error_;
    std::size_t lines_ = 0;
};

}  // namespace ombrax
