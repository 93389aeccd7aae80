#pragma once

#include <chrono>
#include <optional>

#include "common/local_time.h"

namespace ombrax {

// The local time now, with the system's time zone read again once a minute: a run that lasts
// days follows the machine's clock when its zone is changed (a move, a new rule), rather than
// keep the zone it started with.
class ZoneFollowingClock {
  public:
    // `monotonic` is the caller's monotonic time, which paces the re-reading.
    LocalTime now(std::chrono::steady_clock::time_point monotonic) {
        if (!zone_read_ || monotonic - *zone_read_ >= std::chrono::minutes(1)) {
            reread_time_zone();
            zone_read_ = monotonic;
        }
        return local_time_at(std::chrono::system_clock::now());
    }

  private:
    std::optional<std::chrono::steady_clock::time_point> zone_read_;
};

}  // namespace ombrax
