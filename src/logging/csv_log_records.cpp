#include "logging/csv_log_records.h"

#include <cstdio>

#include "common/number_text.h"

namespace ombrax {

namespace csv_log_records {

std::string_view start_mark(std::optional<std::uintmax_t> file_length) {
    return file_length.value_or(0) == 0 ? kHeaderLine : std::string_view();
}

std::string register_text(std::uint16_t word) {
    return hex_word_text(word);
}

std::string entry_line(const LocalTime& time, float temperature, std::uint16_t word,
                       const LocalTime& run_start) {
    std::string line = iso8601_utc_text(time);
    line += ',';
    line += iso8601_text(time);
    line += ',';
    line += plain_number_text(temperature);  // "." as the point, whatever the locale
    line += ',';
    line += register_text(word);
    line += ',';
    line += iso8601_utc_text(run_start);
    line += "\r\n";
    return line;
}

}  // namespace csv_log_records

}  // namespace ombrax
