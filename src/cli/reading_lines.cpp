/*
 * Formats readings as lines of text for people and as TSV, CSV or JSON lines for programs. Names
 * and values of the TSV and JSON forms come from reading_record, while the CSV form is left to
 * csv_log_records, so a change of columns there shows here too. A caller has to pass the same
 * format and scale to header and line, or the column names no longer fit the values.
 */
#include "cli/reading_lines.h"

#include <cstdio>

#include "board/register_texts.h"
#include "cli/reading_record.h"
#include "common/number_text.h"
#include "logging/csv_log_records.h"

namespace ombrax {

namespace reading_lines {

namespace {

// Strips leading spaces only, the padding of padded_number_text; text of nothing but spaces
// becomes empty.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

std::string reading_text(const Reading& reading, const TemperatureScale& scale) {
    const RegisterTexts texts = register_texts(reading.word);
    const float shown = reading_record::shown_value(reading, scale);
    return texts.hex + " hex, " + texts.dec + " dec: " + trimmed(padded_number_text(shown)) + " " +
           std::string(unit_symbol(scale.unit)) + (scale.calibration ? " (calibrated)" : "");
}

std::string header(WatchFormat format, const TemperatureScale& scale) {
    switch (format) {
        case WatchFormat::tsv:
            return std::string(reading_record::kTime) + '\t' +
                   reading_record::temperature_name(scale) + '\t' +
                   std::string(reading_record::kRegister) + '\n';
        case WatchFormat::csv:
            return csv_log_records::header_line(false, LogScale::of(scale));
        default:
            return {};
    }
}

std::string line(WatchFormat format, const LocalTime& time, const Reading& reading,
                 const LocalTime& run_start, const TemperatureScale& scale) {
    switch (format) {
        case WatchFormat::csv:
            // Only this form uses run_start. Without a calibration the last argument is an empty
            // string.
            return csv_log_records::entry_line(
                time, reading_record::shown_value(reading, scale), reading.word, run_start,
                std::nullopt, scale.calibration ? scale.calibration->text(' ') : std::string());
        case WatchFormat::tsv:
            return reading_record::local_time(time) + '\t' +
                   reading_record::shown_temperature(reading, scale) + '\t' +
                   reading_record::register_word(reading) + '\n';
        case WatchFormat::jsonl:
            // The temperature goes in without quotes, so that JSON readers get a number; time and
            // register are strings: "temperature_c":25.062,"register":"0x0322".
            return '{' + reading_record::json_string(reading_record::kTime) + ':' +
                   reading_record::json_string(reading_record::local_time(time)) + ',' +
                   reading_record::json_string(reading_record::temperature_name(scale)) + ':' +
                   reading_record::shown_temperature(reading, scale) + ',' +
                   reading_record::json_string(reading_record::kRegister) + ':' +
                   reading_record::json_string(reading_record::register_word(reading)) + "}\n";
        // Leaves the switch for the code below it, which therefore also handles a value that
        // matches no case.
        case WatchFormat::text:
            break;
    }
    // Six ints of at most 11 characters, five separators and the terminator need 72 bytes, so the
    // stamp is not cut. Unlike the TSV and JSON times, it has no milliseconds.
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month,
                  time.day, time.hours, time.minutes, time.seconds);
    return std::string(stamp) + "  " + reading_text(reading, scale) + '\n';
}

}  // namespace reading_lines

}  // namespace ombrax
