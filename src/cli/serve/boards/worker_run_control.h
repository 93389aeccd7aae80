#pragma once

#include "cli/run_control.h"
#include "cli/serve/boards/stop_latch.h"

namespace ombrax {

// The system's clocks for one of several threads: the times are the system clock's, the waits
// end when the shared latch is stopped. The system clock's own waits stay with the main thread,
// which turns a signal into a stop of the latch.
class WorkerRunControl final : public RunControl {
  public:
    WorkerRunControl(const RunControl& system, StopLatch& stop) : system_(system), stop_(stop) {}

    TimePoint monotonic_now() const override { return system_.monotonic_now(); }
    LocalTime local_now() const override { return system_.local_now(); }

    bool wait_until(TimePoint deadline) override {
        for (;;) {
            const auto left = deadline - system_.monotonic_now();
            if (left <= TimePoint::duration::zero()) {
                return !stop_.stopped();
            }
            if (!stop_.wait_for(left)) {
                return false;
            }
        }
    }

    bool stop_requested() const override { return stop_.stopped(); }

  private:
    const RunControl& system_;
    StopLatch& stop_;
};

}  // namespace ombrax
