/*
 * Builds the text of log records in memory; writing it to a file is left to the caller.
 */
#include "logging/log_records.h"

#include "common/number_text.h"

namespace ombrax {

namespace log_records {

namespace {

void append_two_digits(std::string& text, int value) {
    // Out-of-range fields are clamped rather than widening the fixed eight-character column.
    value = value < 0 ? 0 : (value > 99 ? 99 : value);
    // After the clamp two characters come out for every int: 7 gives "07", 120 gives "99" and -3
    // gives "00".
    text.push_back(static_cast<char>('0' + value / 10));
    text.push_back(static_cast<char>('0' + value % 10));
}

}  // namespace

// A missing length counts as 0 and so selects the header.
std::string_view start_mark(std::optional<std::uintmax_t> file_length) {
    return file_length.value_or(0) == 0 ? kHeaderLine : kRestartMarker;
}

std::string time_of_day_text(const TimeOfDay& time) {
    std::string text;
    text.reserve(8);
    append_two_digits(text, time.hours);
    text.push_back(':');
    append_two_digits(text, time.minutes);
    text.push_back(':');
    append_two_digits(text, time.seconds);
    return text;
}

// At 9:05:07 a temperature of 0 gives "09:05:07", a TAB, " 0" and CR LF, 13 bytes in all.
std::string entry_line(const TimeOfDay& time, float temperature) {
    std::string line = time_of_day_text(time);
    line.push_back('\t');
    line += padded_number_text(temperature);
    line += "\r\n";
    return line;
}

}  // namespace log_records

}  // namespace ombrax
