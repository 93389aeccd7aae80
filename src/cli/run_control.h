#pragma once

#include <chrono>

#include "common/local_time.h"

namespace ombrax {

// How a run goes on and ends: its clocks (the monotonic one that schedules entries, the wall
// clock that stamps them), the wait between entries, which ends early when the user asks the
// program to stop, and what such a stop does meanwhile, which may end the process at once (see
// set_on_stop). The system's own is made by make_system_run_control, which takes over SIGINT and
// SIGTERM (or the console's Ctrl+C) for it. Seam: tests drive time and stops themselves.
class RunControl {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~RunControl() = default;
    virtual TimePoint monotonic_now() const = 0;
    virtual LocalTime local_now() const = 0;
    // Waits until `deadline` (returns at once for a past one). False when a stop was asked for,
    // before or during the wait.
    virtual bool wait_until(TimePoint deadline) = 0;
    virtual bool stop_requested() const = 0;

    // What a stop does while the board is loaded or read, calls that cannot be interrupted and
    // may take seconds: `ask` waits for them as ever; the others end the process at once, with
    // status 0 (a watch or a log, whose output so far is whole: an entry is written only after
    // its read) or as the signal's own (128 + its number). The board is left as a new start
    // can take it: a bare controller is loaded again, a running one read on.
    enum class OnStop { ask, end_ok, end_interrupted };
    virtual void set_on_stop(OnStop action) { (void)action; }
};

// Sets what a stop does for as long as it lives.
class OnStopScope {
  public:
    OnStopScope(RunControl& clock, RunControl::OnStop action) : clock_(clock) {
        clock_.set_on_stop(action);
    }
    ~OnStopScope() { clock_.set_on_stop(RunControl::OnStop::ask); }
    OnStopScope(const OnStopScope&) = delete;
    OnStopScope& operator=(const OnStopScope&) = delete;

  private:
    RunControl& clock_;
};

// The waiting of a system's run clock, on its own `now()`: `wait_at_most(milliseconds)` waits that
// long at most and returns early when a stop is asked for. Each wait is rounded up, so that the
// deadline is never cut short, and lasts a minute at most, so that a changed clock cannot
// stretch it. False when a stop was asked for.
template <typename Now, typename StopRequested, typename WaitAtMost>
bool wait_in_steps(RunControl::TimePoint deadline, Now now, StopRequested stop_requested,
                   WaitAtMost wait_at_most) {
    constexpr long long kLongestWaitMs = 60'000;
    for (;;) {
        if (stop_requested()) {
            return false;
        }
        const auto left = deadline - now();
        if (left <= RunControl::TimePoint::duration::zero()) {
            return true;
        }
        const auto millis = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        wait_at_most(static_cast<int>(millis < kLongestWaitMs ? millis : kLongestWaitMs));
    }
}

}  // namespace ombrax
