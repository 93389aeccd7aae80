#pragma once

#include <chrono>

#include "common/local_time.h"

namespace ombrax {

// The clocks of a run: the monotonic one that schedules entries, the wall clock that stamps
// them, and the wait between entries, which ends early when the user asks the program to stop.
// Seam: tests drive time themselves.
class RunClock {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~RunClock() = default;
    virtual TimePoint monotonic_now() const = 0;
    virtual LocalTime local_now() const = 0;
    // Waits until `deadline` (returns at once for a past one). False when a stop was asked for,
    // before or during the wait.
    virtual bool wait_until(TimePoint deadline) = 0;
    virtual bool stop_requested() const = 0;
};

// The waiting of a system's run clock: `wait_at_most(milliseconds)` waits that long at most and
// returns early when a stop is asked for. Each wait is rounded up, so that the deadline is never
// cut short, and lasts a minute at most, so that a changed clock cannot stretch it. False when a
// stop was asked for.
template <typename StopRequested, typename WaitAtMost>
bool wait_in_steps(RunClock::TimePoint deadline, StopRequested stop_requested,
                   WaitAtMost wait_at_most) {
    constexpr long long kLongestWaitMs = 60'000;
    for (;;) {
        if (stop_requested()) {
            return false;
        }
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= RunClock::TimePoint::duration::zero()) {
            return true;
        }
        const auto millis = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        wait_at_most(static_cast<int>(millis < kLongestWaitMs ? millis : kLongestWaitMs));
    }
}

}  // namespace ombrax
