#pragma once

#include <chrono>

#include "local_time.h"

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
