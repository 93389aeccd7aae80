#include "local_time.h"

#include <cstdio>
#include <cstdlib>

std::string iso8601_text(const LocalTime& time) {
    const int offset = std::abs(time.utc_offset_minutes);
    char text[128];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", time.year,
                  time.month, time.day, time.hours, time.minutes, time.seconds, time.milliseconds,
                  time.utc_offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}
