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
    return {local.fields.tm_year + 1900, local.fields.tm_mon + 1, local.fields.tm_mday,
            local.fields.tm_hour,        local.fields.tm_min,     local.fields.tm_sec,
            static_cast<int>(millis),    local.utc_offset_minutes};
}

std::string iso8601_text(const LocalTime& time) {
    const int offset = std::abs(time.utc_offset_minutes);
    char text[128];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", time.year,
                  time.month, time.day, time.hours, time.minutes, time.seconds, time.milliseconds,
                  time.utc_offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

}  // namespace ombrax
