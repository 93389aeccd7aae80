#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "logging/log_format.h"

namespace ombrax {

// The three records of a log file, as the bytes that go into it: Windows-1252 text, TAB between
// columns, CR LF after the header and entry lines. The same bytes on every platform.
namespace log_records {

// "Time", TAB, "Temp (°C)", CR LF: 16 bytes, the degree sign being the single byte 0xB0.
inline constexpr std::string_view kHeaderLine =
    "Time\tTemp (\xB0"
    "C)\r\n";

// A lone CR, three TABs and "Restart", then CR LF: a row of its own, so that the first entry of
// the new run stays in the Time and Temp columns of every reader. 13 bytes.
inline constexpr std::string_view kRestartMarker = "\r\t\t\tRestart\r\n";

// The header for entries of `scale`: kHeaderLine in °C without a calibration, else with the unit
// and the calibration in its parentheses ("Time<TAB>Temp (°F, calibrated 25=25.3)").
std::string header_line(const LogScale& scale);
// The scale a header line (without its line end) says; none for a line that is no header.
std::optional<LogScale> scale_of_header(std::string_view line);

// What a log file gets when logging to it begins, given its length (none: missing or not
// measurable): the header for a new or empty file, the restart marker otherwise.
std::string start_mark(std::optional<std::uintmax_t> file_length, const LogScale& scale = {});

// "hh:mm:ss", two digits each (hours 00 to 23), joined by colons.
std::string time_of_day_text(const TimeOfDay& time);

// The time of day, TAB, the padded temperature text (" 25.062", " 0", "-.5"), CR LF.
std::string entry_line(const TimeOfDay& time, float temperature);

// The entries read back: the rows hold only a time of day, so each run with entries takes its
// date from `run_dates`, one "YYYY-MM-DD" a run, in order; an entry earlier than the one before
// it falls on the next day.
// The rows' temperatures are read back in °C from the unit of `scale`.
std::unique_ptr<LogEntryParser> entry_parser(const std::vector<std::string>& run_dates,
                                             const ZoneRules* zone, const LogScale& scale = {});

// The runs with entries of a log read from its start, each of which needs a date: those the
// parser takes dates for.
std::size_t runs_with_entries(std::istream& log);

}  // namespace log_records

}  // namespace ombrax
