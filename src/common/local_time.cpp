#include "common/local_time.h"

#include <cstdio>
#include <cstdlib>

namespace ombrax {

int millisecond_of_second(std::chrono::system_clock::time_point moment) {
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count() %
        1000;
    return static_cast<int>(millis < 0 ? millis + 1000 : millis);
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
