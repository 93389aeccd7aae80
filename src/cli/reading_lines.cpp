#include "cli/reading_lines.h"

#include <cstdio>

#include "board/register_texts.h"
#include "cli/reading_record.h"
#include "common/number_text.h"
#include "logging/csv_log_records.h"

namespace ombrax {

namespace reading_lines {

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

std::string reading_text(const Reading& reading) {
    const RegisterTexts texts = register_texts(reading.word);
    return texts.hex + " hex, " + texts.dec +
           " dec: " + trimmed(padded_number_text(reading.temperature)) + " \u00B0C";
}

std::string_view header(WatchFormat format) {
    switch (format) {
        case WatchFormat::tsv: {
            static const std::string tsv_header = std::string(reading_record::kTime) + '\t' +
                                                  std::string(reading_record::kTemperature) + '\t' +
                                                  std::string(reading_record::kRegister) + '\n';
            return tsv_header;
        }
        case WatchFormat::csv:
            return csv_log_records::kHeaderLine;
        default:
            return {};
    }
}

std::string line(WatchFormat format, const LocalTime& time, const Reading& reading,
                 const LocalTime& run_start) {
    switch (format) {
        case WatchFormat::csv:
            return csv_log_records::entry_line(time, reading.temperature, reading.word, run_start);
        case WatchFormat::tsv:
            return reading_record::local_time(time) + '\t' +
                   reading_record::shown_temperature(reading) + '\t' +
                   reading_record::register_word(reading) + '\n';
        case WatchFormat::jsonl:
            return '{' + reading_record::json_string(reading_record::kTime) + ':' +
                   reading_record::json_string(reading_record::local_time(time)) + ',' +
                   reading_record::json_string(reading_record::kTemperature) + ':' +
                   reading_record::shown_temperature(reading) + ',' +
                   reading_record::json_string(reading_record::kRegister) + ':' +
                   reading_record::json_string(reading_record::register_word(reading)) + "}\n";
        case WatchFormat::text:
            break;
    }
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month,
                  time.day, time.hours, time.minutes, time.seconds);
    return std::string(stamp) + "  " + reading_text(reading) + '\n';
}

}  // namespace reading_lines

}  // namespace ombrax
