#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/zone_rules.h"
#include "logging/log_line_reader.h"
#include "logging/range_figures.h"

namespace ombrax {

// A log read as it grows (written by `ombrax-cli log`, `serve --log` or the window program, on a
// local disk or a network share): each update reads only the bytes added since the last one, a
// line without its end yet waits for it, and a log rotated or truncated (shorter than what was
// read, or other bytes where its start was) is read again from its start.
class FollowedLog {
  public:
    enum class Change {
        none,       // nothing new
        appended,   // entries were added after those read before
        restarted,  // the file was replaced or emptied: its entries were read anew
        failed,     // it cannot be read, or holds a line that is no entry (error() says which)
    };

    FollowedLog(std::filesystem::path path, std::vector<std::string> run_dates,
                const ZoneRules* zone);

    Change update();

    const std::vector<ReadEntry>& entries() const { return entries_; }
    const RangeFigures& figures() const { return figures_; }
    const std::string& error() const { return error_; }
    std::optional<LogFormat> format() const { return reader_.format(); }

  private:
    void start_again();

    std::filesystem::path path_;
    std::vector<std::string> run_dates_;
    const ZoneRules* zone_;
    LogLineReader reader_;
    std::vector<ReadEntry> entries_;
    RangeFigures figures_;
    std::uintmax_t read_ = 0;  // bytes taken, up to the end of the last whole line
    std::string start_;        // the file's first bytes as read, to know it again
    std::string error_;
};

}  // namespace ombrax
