#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace ombrax {

// How a thing that can happen at every read is told without flooding: up to `burst` times of a
// `gap` told as they happen; past that, the times are counted and told as one line when the gap
// has passed, after which only that line is told per gap until a quiet gap has gone by.
class ThrottledTelling {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    ThrottledTelling(std::chrono::nanoseconds gap, int burst) : gap_(gap), burst_(burst) {}

    // It happened `times` times at `now`. True when it is to be told now, with taken() times.
    bool happened(TimePoint now, std::int64_t times = 1) {
        if (times <= 0) {
            return false;
        }
        if (!window_start_ || (untold_ == 0 && now - *window_start_ >= gap_)) {
            window_start_ = now;
            told_ = 0;
        }
        untold_ += times;
        within_burst_ = told_ < burst_;
        return due(now);
    }

    // True when times are untold and the gap since the last telling has passed.
    bool due(TimePoint now) const {
        return untold_ > 0 && (within_burst_ || now - window_start_.value_or(now) >= gap_);
    }

    // The times to tell, counted as told at `now`.
    std::int64_t taken(TimePoint now) {
        if (!within_burst_) {
            // A line with a count: the next ones wait a whole gap.
            window_start_ = now;
            told_ = burst_;
        } else {
            ++told_;
        }
        const std::int64_t times = untold_;
        untold_ = 0;
        within_burst_ = false;
        return times;
    }

    std::int64_t untold() const { return untold_; }

  private:
    std::chrono::nanoseconds gap_;
    int burst_;
    std::optional<TimePoint> window_start_;
    int told_ = 0;               // in the window begun at window_start_
    bool within_burst_ = false;  // the untold times may be told at once
    std::int64_t untold_ = 0;
};

}  // namespace ombrax
