// What the log readers' fuzz targets share: a fuzzed input made into a log's text (a header of
// either format, then the bytes), the run dates it is read with, and a zone whose clocks change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/zone_rules.h"
#include "logging/csv_log_records.h"
#include "logging/log_records.h"

namespace ombrax::fuzz_logs {

// Clocks an hour ahead in odd weeks: a change forward and back every week, on a whole minute.
class ChangingZone final : public ZoneRules {
  public:
    int offset_minutes_at(std::int64_t utc_ms) const override {
        constexpr std::int64_t kWeekMs = std::int64_t{7} * 86'400'000;
        const std::int64_t week = utc_ms >= 0 ? utc_ms / kWeekMs : (utc_ms + 1) / kWeekMs - 1;
        return week % 2 == 0 ? 60 : 120;
    }
};

struct LogText {
    std::string text;  // the header, then the fuzzed bytes
    std::vector<std::string> run_dates;
    bool with_zone = false;
};

// The first byte chooses: bit 0 the format (a tab log or a CSV log), bit 1 whether the zone's
// rules are given, bits 2-3 how many run dates (one a bad one when all four are given); with
// `repeat_to` the bytes are repeated until the text is that long (so that it is read on
// several threads).
inline LogText log_text(const std::uint8_t* data, std::size_t size, std::size_t repeat_to = 0) {
    LogText log;
    if (size == 0) {
        return log;
    }
    const std::uint8_t choice = data[0];
    const bool tab = (choice & 1) != 0;
    log.with_zone = (choice & 2) != 0;
    const std::vector<std::string> dates{"2027-01-02", "2027-03-28", "2027-10-31", "2027-13-45"};
    log.run_dates.assign(dates.begin(), dates.begin() + ((choice >> 2) & 3));
    if ((choice & 12) == 12) {
        log.run_dates.push_back(dates[3]);
    }
    log.text = std::string(tab ? log_records::kHeaderLine : csv_log_records::kHeaderLine);
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    do {
        log.text += body;
    } while (!body.empty() && log.text.size() < repeat_to);
    return log;
}

// The text up to the end of its last whole line.
inline std::string_view whole_lines(std::string_view text) {
    const std::size_t end = text.rfind('\n');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace ombrax::fuzz_logs
