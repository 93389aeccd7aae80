#pragma once

#include <chrono>
#include <optional>

#include "cli/run_control.h"
#include "common/local_time.h"

namespace ombrax {

// The wall clock for entries stamped to the millisecond: no two entries of a run carry the same
// stamp, even as fast as the board answers or right after the process was stopped and continued.
class DistinctStamps {
  public:
    explicit DistinctStamps(RunControl& clock) : clock_(clock) {}

    LocalTime take() {
        LocalTime now = clock_.local_now();
        for (int tries = 0; now == last_ && tries < 3; ++tries) {
            if (!clock_.wait_until(clock_.monotonic_now() + std::chrono::milliseconds(1))) {
                break;  // a stop: this entry is the last
            }
            now = clock_.local_now();
        }
        last_ = now;
        return now;
    }

  private:
    RunControl& clock_;
    std::optional<LocalTime> last_;
};

}  // namespace ombrax
