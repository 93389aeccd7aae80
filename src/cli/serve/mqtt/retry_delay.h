#pragma once

#include <algorithm>
#include <chrono>

namespace ombrax {

// The wait before the next attempt to reach the broker: a second, doubled after each failed
// attempt up to four, and a second again once a connection was made, so that a broker back
// after a long outage is found within seconds and a short outage costs about one.
class RetryDelay {
  public:
    static constexpr std::chrono::milliseconds kFirst{1000};
    static constexpr std::chrono::milliseconds kLongest{4000};

    // The wait before this attempt; the next one waits longer.
    std::chrono::milliseconds next() {
        const std::chrono::milliseconds now = delay_;
        delay_ = std::min(delay_ * 2, kLongest);
        return now;
    }
    void connected() { delay_ = kFirst; }

  private:
    std::chrono::milliseconds delay_ = kFirst;
};

}  // namespace ombrax
