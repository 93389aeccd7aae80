#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ombrax::log_fields {

// The pieces of a log's lines as the formats' readers take them back.

inline constexpr std::int64_t kDayMs = 86'400'000;

// "YYYY-MM-DD" as the milliseconds of its midnight; none for anything else, a 30 February too.
std::optional<std::int64_t> date_ms(std::string_view text);

// "hh:mm:ss" as milliseconds after midnight.
std::optional<std::int64_t> time_of_day_ms(std::string_view text);

// "YYYY-MM-DDThh:mm:ss.mmm" (what follows, an offset, is not read) as milliseconds.
std::optional<std::int64_t> iso_ms(std::string_view text);

// The fields of `line` between each `separator`.
std::vector<std::string_view> fields_of(std::string_view line, char separator);

}  // namespace ombrax::log_fields
