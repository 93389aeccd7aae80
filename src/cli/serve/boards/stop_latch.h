#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ombrax {

// A stop shared by threads: once set it stays, and ends every wait on it at once.
class StopLatch {
  public:
    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
    }

    bool stopped() const {
        const std::lock_guard lock(mutex_);
        return stopped_;
    }

    // Waits for `duration` at most. False when stopped, before or during the wait.
    bool wait_for(std::chrono::nanoseconds duration) {
        std::unique_lock lock(mutex_);
        return !changed_.wait_for(lock, duration, [this] { return stopped_; });
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ = false;
};

}  // namespace ombrax
