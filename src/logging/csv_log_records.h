#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/local_time.h"

namespace ombrax {

// The records of a CSV log (RFC 4180: comma between fields, CR LF after each line, no field
// needing quotes): a header, then one line per entry with the local time in ISO 8601 with its
// offset, the temperature with "." as the point, and the register word in hexadecimal.
namespace csv_log_records {

inline constexpr std::string_view kHeaderLine = "time,temperature_c,register\r\n";

// The header for a new or empty file (length none or 0); nothing when entries are appended to
// an existing log.
std::string_view start_mark(std::optional<std::uintmax_t> file_length);

// "2026-12-14T10:00:00.000+01:00,25.062,0x0322" and CR LF.
std::string entry_line(const LocalTime& time, float temperature, std::uint16_t word);

// The register word as its column shows it: "0x" and four upper-case hex digits.
std::string register_text(std::uint16_t word);

}  // namespace csv_log_records

}  // namespace ombrax
