/*
 * Turns moments into local date and time fields and writes them as ISO 8601 text. The UTC and
 * zoneless texts go through a count of days since 1970, where offsets and negative times are plain
 * arithmetic, and back to a date with civil_from_days(); the text with an offset prints the fields
 * as they are.
 */
#include "common/local_time.h"

#include <cstdio>
#include <cstdlib>

namespace ombrax {

LocalTime local_time_at(std::chrono::system_clock::time_point moment) {
    const LocalFields local = local_fields_at(std::chrono::system_clock::to_time_t(moment));
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count() %
        1000;
    if (millis < 0) {  // before 1970
        millis += 1000;
    }
    // std::tm counts years from 1900 and months from 0.
    return {local.fields.tm_year + 1900, local.fields.tm_mon + 1, local.fields.tm_mday,
            local.fields.tm_hour,        local.fields.tm_min,     local.fields.tm_sec,
            static_cast<int>(millis),    local.utc_offset_minutes};
}

long long days_from_civil(long long year, int month, int day) {
    // The year is taken to begin in March, so that a leap day is its last day and shifts no month
    // after it.
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long year_of_era = year - era * 400;
    // Months count from March as 0, and (153 * m + 2) / 5 is the number of days before month m: 31
    // for April, 61 for May.
    const long long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 146097 is the days in 400 years, 719468 those from 0000-03-01 to 1970-01-01, so 1970-01-01
    // gives 0.
    return era * 146097 + day_of_era - 719468;
}

namespace {

struct CivilDate {
    long long year;
    int month;
    int day;
};

// The inverse of days_from_civil.
CivilDate civil_from_days(long long days) {
    days += 719468;
    // Rounds down for days before year 0 too, which keeps `day_of_era` within 0 to 146096.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long day_of_era = days - era * 146097;
    // Takes the leap days out first, so that dividing by 365 gives the year, 0 to 399, even on the
    // era's last day.
    const long long year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const long long day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const long long month_index = (5 * day_of_year + 2) / 153;
    const auto day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
    const auto month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
    return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

std::string iso8601_utc_text(const LocalTime& time) {
    // A leap second (60) stays in its minute rather than rolling the date over.
    const int leap = time.seconds > 59 ? time.seconds - 59 : 0;
    const long long local_seconds = days_from_civil(time.year, time.month, time.day) * 86400LL +
                                    time.hours * 3600LL + time.minutes * 60LL +
                                    (time.seconds - leap);
    const long long utc_seconds = local_seconds - time.utc_offset_minutes * 60LL;
    // Division truncates towards zero, so negative seconds are shifted to round down and
    // `second_of_day` stays within 0 to 86399.
    const long long days = (utc_seconds >= 0 ? utc_seconds : utc_seconds - 86399) / 86400;
    const long long second_of_day = utc_seconds - days * 86400;
    const CivilDate date = civil_from_days(days);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02lld:%02lld:%02lld.%03d", date.year,
                  date.month, date.day, second_of_day / 3600, second_of_day / 60 % 60,
                  second_of_day % 60 + leap, time.milliseconds);
    return text;
}

std::string civil_time_text(std::int64_t time_ms) {
    // Rounds down as well: -1 ms is day -1 with 86399999 ms gone, "1969-12-31T23:59:59.999".
    const std::int64_t days = (time_ms >= 0 ? time_ms : time_ms - 86'399'999) / 86'400'000;
    const std::int64_t of_day = time_ms - days * 86'400'000;
    const CivilDate date = civil_from_days(days);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02lld:%02lld:%02lld.%03lld", date.year,
                  date.month, date.day, static_cast<long long>(of_day / 3'600'000),
                  static_cast<long long>(of_day / 60'000 % 60),
                  static_cast<long long>(of_day / 1000 % 60),
                  static_cast<long long>(of_day % 1000));
    return text;
}

std::string iso8601_text(const LocalTime& time) {
    // The sign is printed apart from the size: -210 minutes give "-03:30", and -30 minutes keep
    // their minus although the hours are 0.
    const int offset = std::abs(time.utc_offset_minutes);
    char text[128];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", time.year,
                  time.month, time.day, time.hours, time.minutes, time.seconds, time.milliseconds,
                  time.utc_offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

}  // namespace ombrax
