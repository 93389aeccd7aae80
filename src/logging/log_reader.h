#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logging/log_format.h"

namespace ombrax {

// Reads a log of this program's entry by entry, of whichever format its first line says (see
// log_formats()): the window program's tab-separated log, whose runs take their dates from
// `run_dates`, or ombrax-cli's CSV log. Anything else is an error with its line.
class LogReader {
  public:
    LogReader(std::istream& in, std::vector<std::string> run_dates);

    // The next entry; false at the end of the log, or at an error (then error() says which).
    bool next(ReadEntry& entry);

    const std::string& error() const { return error_; }
    std::optional<LogFormat> format() const { return format_; }
    // The runs begun so far.
    std::size_t runs() const { return parser_ ? parser_->runs() : 0; }

  private:
    bool read_line(std::string& line);
    bool begin();
    bool parse(const std::string& line);
    bool fail(std::string message);

    std::istream& in_;
    std::vector<std::string> run_dates_;
    std::optional<LogFormat> format_;
    std::unique_ptr<LogEntryParser> parser_;
    std::string error_;
    std::size_t line_ = 0;
    bool begun_ = false;
    bool finished_ = false;
    // The entries of the last line read, and the first of them not handed out yet.
    std::vector<ReadEntry> pending_;
    std::size_t next_pending_ = 0;
};

}  // namespace ombrax
