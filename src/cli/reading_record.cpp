/*
 * Turns the parts of a reading into the names and values of the machine formats. Shown
 * temperatures go through shown_value, which applies the scale, while exact_temperature works from
 * the register word alone and ignores any scale.
 */
#include "cli/reading_record.h"

#include <charconv>
#include <cstdio>
#include <system_error>

#include "board/temperature_conversion.h"
#include "common/number_text.h"

namespace ombrax::reading_record {

float shown_value(const Reading& reading, const TemperatureScale& scale) {
    return scale.plain()
               ? reading.temperature
               : static_cast<float>(scale.shown(exact_temperature_from_register(reading.word)));
}

std::string shown_temperature(const Reading& reading, const TemperatureScale& scale) {
    return plain_number_text(shown_value(reading, scale));
}

std::string temperature_name(const TemperatureScale& scale) {
    return "temperature_" + std::string(unit_suffix(scale.unit));
}

std::string exact_temperature(const Reading& reading) {
    char text[32];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, exact_temperature_from_register(reading.word));
    // to_chars writes no terminator, so the string is built from the range; a failure gives JSON's
    // null.
    return error == std::errc() ? std::string(text, end) : std::string("null");
}

std::string register_word(const Reading& reading) {
    return hex_word_text(reading.word);
}

std::string json_string(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string local_time(const LocalTime& time) {
    return iso8601_text(time);
}

std::string utc_time(const LocalTime& time) {
    return iso8601_utc_text(time) + "Z";
}

}  // namespace ombrax::reading_record
