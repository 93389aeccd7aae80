#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/local_time.h"
#include "logging/log_file_slot.h"

namespace ombrax {

// The alarms of a log's run, kept beside it in a file of their own, never in the log: the log's
// name with ".events.csv" in place of its ending ("run.csv" → "run.events.csv", "day.xls" →
// "day.events.csv"). The file is CSV: the header "time_utc,time_local,alarm,event,temperature_c",
// then a line an event in the order they came: the instant as a CSV log writes it, the local
// time with its offset, the alarm's rule as it reads ("above 30 for 10s"), "tripped" or
// "cleared", and the reading that decided it with "." as the point (empty when none did: a
// silent board). Lines end in CR LF; a line is written whole or not at all.
struct AlarmEvent {
    std::int64_t instant_ms = 0;
    std::int64_t shown_ms = 0;  // the time the log's rows show at the instant
    std::string alarm;
    bool tripped = false;
    std::optional<double> celsius;
};

inline constexpr std::string_view kEventsHeader =
    "time_utc,time_local,alarm,event,temperature_c\r\n";

std::filesystem::path events_path_of(const std::filesystem::path& log);

// "tripped" or "cleared": the event as the file, the lines told and the alarm's command name it.
std::string_view event_name(bool tripped);

// One event's line, with its line end; the reading as the board gave it.
std::string event_line(const LocalTime& time, std::string_view alarm, bool tripped,
                       std::optional<float> celsius);

// The event appended to the events file at `path` through the log's slot: the line whole or not
// at all, the header first in a new file. False when it could not be written (the slot's
// last_error() says why).
bool append_event(LogFileSlot& slot, const std::filesystem::path& path, const LocalTime& time,
                  std::string_view alarm, bool tripped, std::optional<float> celsius);

// The events a file holds, and what is wrong with it: the first damaged line named ("line 3
// is not an alarm event: ..."), the others still read.
struct ReadEvents {
    std::vector<AlarmEvent> events;
    std::string error;
};
ReadEvents read_events(std::string_view text);

// The events of the file at `path`: none, and no error, when there is none.
ReadEvents load_events(const std::filesystem::path& path);

// One alarm's time in alarm: from each trip to its clear (or to `open_until` when the file
// ends tripped), in instants.
struct AlarmSpan {
    std::int64_t from_ms = 0;
    std::int64_t to_ms = 0;
    std::optional<double> celsius;  // the reading that tripped it
};
struct AlarmHistory {
    std::string alarm;
    std::vector<AlarmSpan> spans;
    std::int64_t trips = 0;
};
// Each alarm of `events`, in the order first seen. A trip already tripped (a second run's)
// begins a new span; a clear without its trip is left out.
std::vector<AlarmHistory> alarm_histories(const std::vector<AlarmEvent>& events,
                                          std::int64_t open_until_ms);

// Within [from, to]: the time of `spans` in ms, and the trips (spans begun there).
struct InAlarm {
    std::int64_t ms = 0;
    std::int64_t trips = 0;
};
InAlarm in_alarm_within(const std::vector<AlarmSpan>& spans, std::int64_t from_ms,
                        std::int64_t to_ms);

}  // namespace ombrax
