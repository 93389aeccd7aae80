#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include "common/clock.h"

namespace ombrax {

// A moment on the local wall clock, with the local offset from UTC that held then.
struct LocalTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hours = 0;
    int minutes = 0;
    int seconds = 0;  // 0 to 60 (a leap second)
    int milliseconds = 0;
    int utc_offset_minutes = 0;  // east of UTC positive

    TimeOfDay time_of_day() const { return {hours, minutes, seconds, milliseconds}; }
    bool operator==(const LocalTime&) const = default;
};

// The local time at `moment`, with the offset that held then.
LocalTime local_time_at(std::chrono::system_clock::time_point moment);

// The system's part of it: the broken-down local time of `seconds` since the epoch and the
// offset from UTC that held then. One source file per system.
struct LocalFields {
    std::tm fields{};
    int utc_offset_minutes = 0;
};
LocalFields local_fields_at(std::time_t seconds);

// Reads the system's time zone again (the machine's zone changed, or its rules were updated),
// for the local times after it: a run that lasts days follows the machine's clock.
void reread_time_zone();

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar (after Howard Hinnant's
// days_from_civil).
long long days_from_civil(long long year, int month, int day);

// ISO 8601 with date, milliseconds and offset: "2026-03-29T01:59:59.250+01:00". Every reader
// (spreadsheets, pandas, dateutil) takes it in any locale.
std::string iso8601_text(const LocalTime& time);

// The same moment in UTC, in ISO 8601 without a zone designator: "2026-03-29T00:59:59.250".
// Spreadsheets read this form as a date and time in every locale; the zone is the column's.
std::string iso8601_utc_text(const LocalTime& time);

// A civil date and time counted in milliseconds since 1970-01-01, without a zone, in ISO 8601:
// "2026-03-29T00:59:59.250".
std::string civil_time_text(std::int64_t time_ms);

}  // namespace ombrax
