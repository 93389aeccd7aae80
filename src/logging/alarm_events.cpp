/*
 * Stores alarm trips and clears as comma-separated lines in a file beside the log, reads them back
 * and turns them into time spans. Writing goes through event_line(), and reading through
 * event_of(), which takes a line whole or not at all; the two must agree on field order and event
 * names. From the events, alarm_histories() pairs trips with clears for each alarm, and
 * in_alarm_within() measures the resulting spans against a window of time.
 */
#include "logging/alarm_events.h"

#include <algorithm>
#include <map>

#include "common/number_text.h"
#include "logging/beside_log.h"
#include "logging/log_fields.h"

namespace ombrax {

namespace {

constexpr std::string_view kTripped = "tripped";
constexpr std::string_view kCleared = "cleared";

// The line's fields after its times: the alarm, the event and the reading.
std::optional<AlarmEvent> event_of(std::string_view line) {
    const std::optional<log_fields::TimePair> times = log_fields::time_pair(line);
    if (!times || line.size() <= log_fields::kTimePairLength ||
        line[log_fields::kTimePairLength] != ',') {
        return std::nullopt;
    }
    const std::string_view rest = line.substr(log_fields::kTimePairLength + 1);
    const std::size_t first = rest.find(',');
    // A missing first comma is passed on as npos, because npos + 1 wraps to 0 and would search
    // from the start again.
    const std::size_t second = first == std::string_view::npos ? first : rest.find(',', first + 1);
    // Exactly two commas and a non-empty alarm are required. In "Over 80,tripped,81.5" they sit at
    // 7 and 15, so the event name is the 7 characters from 8.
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
    // An empty reading is valid and leaves celsius unset; one that is there but is no finite
    // number rejects the line.
    if (!reading.empty()) {
        event.celsius = finite_number(reading);
        if (!event.celsius) {
            return std::nullopt;
        }
    }
    return event;
}

}  // namespace

std::filesystem::path events_path_of(const std::filesystem::path& log) {
    return beside_log(log, ".events.csv");
}

std::string_view event_name(bool tripped) {
    return tripped ? kTripped : kCleared;
}

bool append_event(LogFileSlot& slot, const std::filesystem::path& path, const LocalTime& time,
                  std::string_view alarm, bool tripped, std::optional<float> celsius) {
    const std::string line = event_line(time, alarm, tripped, celsius);
    // A length that cannot be had counts as 0, so a file not yet there gets its header, in the
    // same append as its first event.
    const bool fresh = slot.file_length(path).value_or(0) == 0;
    return append_record(slot, path, fresh ? std::string(kEventsHeader) + line : line);
}

std::string event_line(const LocalTime& time, std::string_view alarm, bool tripped,
                       std::optional<float> celsius) {
    std::string line = iso8601_utc_text(time) + ',' + iso8601_text(time) + ',';
    for (const char c : alarm) {  // a rule's text has none of these; a line stays a line
        line.push_back(c == ',' || c == '\r' || c == '\n' ? ' ' : c);
    }
    line += ',';
    line += event_name(tripped);
    line += ',';
    if (celsius) {
        line += plain_number_text(*celsius);
    }
    line += "\r\n";
    return line;
}

ReadEvents read_events(std::string_view text) {
    ReadEvents read;
    // Events taken before a rejected line are not removed here, so a result with an error may
    // still hold some.
    read.error = read_beside_lines(text, kEventsHeader, "an events file", "an alarm event",
                                   [&read](std::string_view line) {
                                       std::optional<AlarmEvent> event = event_of(line);
                                       if (event) {
                                           read.events.push_back(std::move(*event));
                                       }
                                       return event.has_value();
                                   });
    return read;
}

ReadEvents load_events(const std::filesystem::path& path) {
    return load_beside(path, &read_events);
}

// Histories come in the order their alarms first appear; index finds an alarm's place and open
// runs parallel to them. With open_until_ms 1000, trips at 100 and 250, a clear at 400 and a trip
// at 900 give the spans 100-250, 250-400 and 900-1000, and 3 trips. A clear with no open trip adds
// no span, though its alarm still gets an entry.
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
        // Taken only after the push_back above, which may move the histories in memory.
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
    // Times need not rise from event to event: a trip at 1000 cleared at 900 becomes an empty span
    // at 1000, not a negative one.
    for (AlarmHistory& history : histories) {
        for (AlarmSpan& span : history.spans) {
            span.to_ms = std::max(span.to_ms, span.from_ms);
        }
    }
    return histories;
}

// Time is clipped to the window, but a trip counts only if it began there, both ends included. For
// 100 to 200, a span 50-150 adds 50 ms and no trip, and a span 180-300 adds 20 ms and one trip. A
// trip right on the border of two adjoining windows counts in both.
InAlarm in_alarm_within(const std::vector<AlarmSpan>& spans, std::int64_t from_ms,
                        std::int64_t to_ms) {
    InAlarm within;
    for (const AlarmSpan& span : spans) {
        within.ms += std::max<std::int64_t>(
            0, std::min(span.to_ms, to_ms) - std::max(span.from_ms, from_ms));
        within.trips += span.from_ms >= from_ms && span.from_ms <= to_ms ? 1 : 0;
    }
    return within;
}

}  // namespace ombrax
