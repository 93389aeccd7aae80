#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "cli/run_control.h"

namespace ombrax {

// Time that moves only when the run waits or a test moves it. The wall clock starts at
// `start_of_day` seconds after local midnight on 2026-12-14, UTC+01:00, and follows the
// monotonic one.
class FakeRunControl final : public RunControl {
  public:
    explicit FakeRunControl(double start_of_day = 10 * 3600.0) : start_of_day_(start_of_day) {}

    TimePoint monotonic_now() const override { return now; }

    LocalTime local_now() const override {
        const double seconds = start_of_day_ + elapsed_seconds();
        const auto whole = static_cast<long long>(seconds);
        LocalTime time{2026, 12, 14, 0, 0, 0, 0, 60};
        time.day += static_cast<int>(whole / 86400);
        time.hours = static_cast<int>(whole % 86400 / 3600);
        time.minutes = static_cast<int>(whole % 3600 / 60);
        time.seconds = static_cast<int>(whole % 60);
        time.milliseconds = static_cast<int>((seconds - static_cast<double>(whole)) * 1000.0);
        return time;
    }

    bool wait_until(TimePoint deadline) override {
        waits.push_back(deadline);
        if (on_wait) {
            on_wait(*this);
        }
        if (stop) {
            return false;
        }
        now = std::max(now, deadline);
        return true;
    }

    bool stop_requested() const override { return stop; }

    double elapsed_seconds() const {
        return std::chrono::duration<double>(now - TimePoint()).count();
    }
    void advance(std::chrono::nanoseconds by) { now += by; }

    TimePoint now{};
    bool stop = false;
    std::vector<TimePoint> waits;
    std::function<void(FakeRunControl&)> on_wait;

  private:
    double start_of_day_;
};

}  // namespace ombrax
