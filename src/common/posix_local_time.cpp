#include <ctime>

#include "common/local_time.h"

namespace ombrax {

LocalTime local_time_at(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            millisecond_of_second(moment),
            static_cast<int>(local.tm_gmtoff / 60)};
}

}  // namespace ombrax
