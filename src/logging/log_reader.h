#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "logging/log_format.h"
#include "logging/log_line_reader.h"

namespace ombrax {

// Reads a whole log of this program's from a stream, entry by entry, of whichever format its
// first line says: the window program's tab-separated log, whose runs take their dates from
// `run_dates`, or ombrax-cli's CSV log. Anything else is an error with its line.
class LogReader {
  public:
    // `zone`: the rules that tell a tab log's change of the clocks from midnight (none: every
    // step back is midnight).
    LogReader(std::istream& in, std::vector<std::string> run_dates,
              const ZoneRules* zone = nullptr);

    // The next entry; false at the end of the log, or at an error (then error() says which).
    bool next(ReadEntry& entry);

    const std::string& error() const { return lines_.error(); }
    // What was left out without ending the read: a last line cut short (a power failure while
    // it was written), named by its number. Empty when nothing was.
    const std::string& warning() const { return warning_; }
    // Steps back in time that no rule explains, and the like: taken once, as they come.
    std::vector<std::string> take_warnings() { return lines_.take_warnings(); }
    std::optional<LogFormat> format() const { return lines_.format(); }
    const LogScale& scale() const { return lines_.scale(); }
    // The runs begun so far.
    std::size_t runs() const { return lines_.runs(); }

  private:
    std::istream& in_;
    LogLineReader lines_;
    std::string warning_;
    bool finished_ = false;
    // The entries of the last line read, and the first of them not handed out yet.
    std::vector<ReadEntry> pending_;
    std::size_t next_pending_ = 0;
};

}  // namespace ombrax
