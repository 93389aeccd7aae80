#include <ctime>

#include "common/local_time.h"

namespace ombrax {

LocalTime local_time_at(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    if (localtime_s(&local, &seconds) != 0) {
        gmtime_s(&local, &seconds);
    }
    // The offset that held then: the local fields read as if they were UTC, less the moment.
    std::tm fields = local;
    const std::time_t as_utc = _mkgmtime(&fields);
    const long long offset_seconds = as_utc == -1 ? 0 : static_cast<long long>(as_utc - seconds);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            millisecond_of_second(moment),
            static_cast<int>(offset_seconds / 60)};
}

}  // namespace ombrax
