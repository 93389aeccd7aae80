#include "logging/alarm_events.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "common/number_text.h"
#include "common/path_text.h"
#include "logging/log_fields.h"

namespace ombrax {

namespace {

constexpr std::string_view kTripped = "tripped";
constexpr std::string_view kCleared = "cleared";

std::optional<double> number_of(std::string_view text) {
    double value = 0.0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The line's fields after its times: the alarm, the event and the reading.
std::optional<AlarmEvent> event_of(std::string_view line) {
    const std::optional<log_fields::TimePair> times = log_fields::time_pair(line);
    if (!times || line.size() <= log_fields::kTimePairLength ||
        line[log_fields::kTimePairLength] != ',') {
        return std::nullopt;
    }
    const std::string_view rest = line.substr(log_fields::kTimePairLength + 1);
    const std::size_t first = rest.find(',');
    const std::size_t second = first == std::string_view::npos ? first : rest.find(',', first + 1);
    if (second == std::string_view::npos || first == 0 ||
        rest.find(',', second + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    AlarmEvent event{times->instant_ms, times->shown_ms, std::string(rest.substr(0, first)), false,
                     std::nullopt};
    const std::string_view what = rest.substr(first + 1, second - first - 1);
    if (what != kTripped && what != kCleared) {
        return std::nullopt;
    }
    event.tripped = what == kTripped;
    const std::string_view reading = rest.substr(second + 1);
    if (!reading.empty()) {
        event.celsius = number_of(reading);
        if (!event.celsius) {
            return std::nullopt;
        }
    }
    return event;
}

}  // namespace

std::filesystem::path events_path_of(const std::filesystem::path& log) {
    std::filesystem::path events = log;
    events.replace_extension();
    events += ".events.csv";
    return events;
}

std::string event_line(const LocalTime& time, std::string_view alarm, bool tripped,
                       std::optional<float> celsius) {
    std::string line = iso8601_utc_text(time) + ',' + iso8601_text(time) + ',';
    for (const char c : alarm) {  // a rule's text has none of these; a line stays a line
        line.push_back(c == ',' || c == '\r' || c == '\n' ? ' ' : c);
    }
    line += ',';
    line += tripped ? kTripped : kCleared;
    line += ',';
    if (celsius) {
        line += plain_number_text(*celsius);
    }
    line += "\r\n";
    return line;
}

ReadEvents read_events(std::string_view text) {
    ReadEvents read;
    log_fields::LineReader lines(text);
    std::string_view line;
    std::size_t number = 0;
    while (lines.next(line)) {
        ++number;
        if (number == 1) {
            if (std::string(line) + "\r\n" != kEventsHeader) {
                read.error = "line 1 is not the header of an events file";
                return read;
            }
            continue;
        }
        if (line.empty()) {
            continue;
        }
        std::optional<AlarmEvent> event = event_of(line);
        if (!event) {
            if (read.error.empty()) {
                read.error = "line " + std::to_string(number) +
                             " is not an alarm event: " + std::string(line.substr(0, 60));
            }
            continue;
        }
        read.events.push_back(std::move(*event));
    }
    return read;
}

ReadEvents load_events(const std::filesystem::path& path) {
    std::error_code failure;
    if (!std::filesystem::exists(path, failure)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) {
        return {{}, "cannot read " + path_text(path)};
    }
    ReadEvents read = read_events(bytes.str());
    if (!read.error.empty()) {
        read.error = path_text(path.filename()) + ": " + read.error;
    }
    return read;
}

std::vector<AlarmHistory> alarm_histories(const std::vector<AlarmEvent>& events,
                                          std::int64_t open_until_ms) {
    std::vector<AlarmHistory> histories;
    std::map<std::string, std::size_t> index;
    std::vector<bool> open;
    for (const AlarmEvent& event : events) {
        auto [at, added] = index.try_emplace(event.alarm, histories.size());
        if (added) {
            histories.push_back({event.alarm, {}, 0});
            open.push_back(false);
        }
        AlarmHistory& history = histories[at->second];
        if (event.tripped) {
            if (open[at->second]) {  // a run that ended tripped: its span ends at the next trip
                history.spans.back().to_ms = event.instant_ms;
            }
            history.spans.push_back({event.instant_ms, open_until_ms, event.celsius});
            ++history.trips;
            open[at->second] = true;
        } else if (open[at->second]) {
            history.spans.back().to_ms = event.instant_ms;
            open[at->second] = false;
        }
    }
    for (AlarmHistory& history : histories) {
        for (AlarmSpan& span : history.spans) {
            span.to_ms = std::max(span.to_ms, span.from_ms);
        }
    }
    return histories;
}

std::int64_t time_in_alarm(const std::vector<AlarmSpan>& spans, std::int64_t from_ms,
                           std::int64_t to_ms) {
    std::int64_t total = 0;
    for (const AlarmSpan& span : spans) {
        total += std::max<std::int64_t>(
            0, std::min(span.to_ms, to_ms) - std::max(span.from_ms, from_ms));
    }
    return total;
}

}  // namespace ombrax
