#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/local_time.h"
#include "logging/log_format.h"

namespace ombrax {

// The records of a CSV log (RFC 4180: comma between fields, CR LF after each line, no field
// needing quotes): a header, then one line per entry with
// - time_utc: the time in UTC, ISO 8601 without a zone designator, which spreadsheets read as a
//   date and time in every locale and which never jumps at a change of the clocks;
// - time_local: the local time in ISO 8601 with its offset, as the user's clock showed it;
// - temperature_c: the temperature with "." as the point;
// - register: the register word in hexadecimal;
// - run: the UTC time at which the run that wrote the entry began, so that a second run on the
//   same file shows as a new value;
// and in a log of interval summaries (`log --sample`), after those, so that readers of the first
// five columns read it too: minimum_c, maximum_c, readings (how many were taken in the entry's
// interval) and sd_c (their standard deviation); temperature_c is then their mean.
namespace csv_log_records {

inline constexpr std::string_view kHeaderLine =
    "time_utc,time_local,temperature_c,register,run\r\n";
inline constexpr std::string_view kSummaryHeaderLine =
    "time_utc,time_local,temperature_c,register,run,minimum_c,maximum_c,readings,sd_c\r\n";

// The header for entries of `scale`, with the summary columns when asked: kHeaderLine or
// kSummaryHeaderLine in °C without a calibration (see LogScale for the others).
std::string header_line(bool summaries, const LogScale& scale);
// What a header line (without its line end) says; none for a line that is no header.
std::optional<LogHeader> header_of(std::string_view line);

// The header for a new or empty file (length none or 0); nothing when entries are appended to
// an existing log (the run column tells the runs apart).
std::string start_mark(std::optional<std::uintmax_t> file_length, bool summaries,
                       const LogScale& scale = {});

// "2026-12-14T09:00:00.000,2026-12-14T10:00:00.000+01:00,25.062,0x0322,2026-12-14T08:00:00.000"
// and CR LF; with a calibration's points ("25=25.3 80=80.1") as the last column.
std::string entry_line(const LocalTime& time, float temperature, std::uint16_t word,
                       const LocalTime& run_start,
                       const std::optional<IntervalSummary>& summary = std::nullopt,
                       std::string_view calibration = {});

// The entries read back, their temperatures in °C from the unit of `scale`; the runs are told
// by the run column (no dates are needed).
std::unique_ptr<LogEntryParser> entry_parser(const std::vector<std::string>& run_dates,
                                             const ZoneRules* zone, const LogScale& scale = {});

}  // namespace csv_log_records

}  // namespace ombrax
