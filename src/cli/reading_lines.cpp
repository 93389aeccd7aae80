#include "cli/reading_lines.h"

#include <cstdio>

#include "common/number_text.h"
#include "logging/csv_log_records.h"
#include "readout/register_texts.h"

namespace ombrax {

namespace reading_lines {

namespace {

constexpr std::string_view kTsvHeader = "time\ttemperature_c\tregister\n";

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

std::string reading_text(const Reading& reading) {
    const RegisterTexts texts = register_texts(static_cast<float>(reading.word));
    return texts.hex + " hex, " + texts.dec +
           " dec: " + trimmed(padded_number_text(reading.temperature)) + " \u00B0C";
}

std::string_view header(WatchFormat format) {
    switch (format) {
        case WatchFormat::tsv:
            return kTsvHeader;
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
            return iso8601_text(time) + '\t' + plain_number_text(reading.temperature) + '\t' +
                   csv_log_records::register_text(reading.word) + '\n';
        case WatchFormat::jsonl:
            return "{\"time\":\"" + iso8601_text(time) +
                   "\",\"temperature_c\":" + plain_number_text(reading.temperature) +
                   ",\"register\":\"" + csv_log_records::register_text(reading.word) + "\"}\n";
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
