#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/temperature_scale.h"
#include "common/workers.h"
#include "common/zone_rules.h"
#include "logging/log_entry_store.h"
#include "logging/log_line_reader.h"

namespace ombrax {

// A log read as it grows (written by `ombrax-cli log`, `serve --log` or the window program, on a
// local disk or a network share): each update reads only the bytes added since the last one, a
// line without its end yet waits for it (a torn last line is left out until it is whole), and a log
// rotated or truncated (shorter than what was read, or other bytes where its start was) is read
// again from its start. A line that is no entry, or is too long to be read, is passed over and
// named, and every line after it is read: one bad line in a log sent by someone costs that line.
class FollowedLog {
  public:
    enum class Change {
        none,       // nothing new
        appended,   // entries were added after those read before
        restarted,  // the file was replaced or emptied: its entries were read anew
        failed,     // it cannot be read, or read on (error() says why)
    };
    // The lines passed over that are named; the others are only counted.
    static constexpr std::size_t kNamedPassedOver = 3;
    // A line longer than this is passed over unread.
    static constexpr std::size_t kLongestLine = std::size_t{8} * 1024 * 1024;

    FollowedLog(std::filesystem::path path, std::vector<std::string> run_dates,
                const ZoneRules* zone);

    Change update();

    // The entries read so far, kept compact with their figures.
    const LogEntryStore& entries() const { return entries_; }
    // Every whole line of the file as it was at the last update has been read.
    bool caught_up() const { return caught_up_; }
    const std::string& error() const { return error_; }
    // The lines passed over: the first kNamedPassedOver of them said ("line 7 is not an entry
    // …"), and how many there are in all.
    const std::vector<std::string>& passed_over() const { return passed_over_; }
    std::size_t lines_passed_over() const { return lines_passed_over_; }
    std::optional<LogFormat> format() const { return reader_.format(); }
    // What its header says its temperatures are.
    const LogScale& scale() const { return reader_.scale(); }
    // The entries given out in `display`'s unit and corrected by its calibration, also once the
    // log has been read anew; the log is never rewritten. A log written with a calibration is
    // corrected already: it keeps its own, and takes only the unit.
    void show_in(const TemperatureScale& display);
    // The calibration of the display applies to it (it was written without one).
    bool display_calibrated() const { return display_.calibration && !scale().calibrated; }

  private:
    void start_again();
    void pass_over(std::string why);
    // Whole lines into the entries, passing over those that are no entry; false at an error
    // nothing can be read after.
    bool store_lines(std::string_view lines);
    // `wanted` bytes from `from` into the buffer; how many were there.
    // A read of less than a part is made on `in`, the update's own stream.
    std::size_t read_in_parts(std::ifstream& in, std::uintmax_t from, std::size_t wanted);
    // The line at `read_` has no end within kLongestLine bytes: passed over up to its end when
    // the file holds it. False when the file ends within it.
    bool pass_over_long_line(std::ifstream& in, std::uintmax_t length);

    std::filesystem::path path_;
    std::vector<std::string> run_dates_;
    const ZoneRules* zone_;
    LogLineReader reader_;
    LogEntryStore entries_;
    std::unique_ptr<char[]> buffer_;                     // the bytes an update reads
    std::size_t batch_bytes_ = std::size_t{256} * 1024;  // the bytes of the lines parsed at once
    Workers workers_;                                    // which a large update is read on
    TemperatureScale display_;
    bool caught_up_ = false;
    bool damaged_ = false;     // a line that is no entry was read: nothing after it is taken
    std::uintmax_t read_ = 0;  // bytes taken, up to the end of the last whole line
    std::string start_;        // the file's first bytes as read, to know it again
    std::string error_;
    std::vector<std::string> passed_over_;
    std::size_t lines_passed_over_ = 0;
};

}  // namespace ombrax
