#pragma once

#include <mutex>
#include <ostream>
#include <string_view>

namespace ombrax {

// One stream written from several threads: each call writes whole lines, never interleaved
// with another thread's.
class SharedLines {
  public:
    explicit SharedLines(std::ostream& out) : out_(out) {}

    void write(std::string_view lines) {
        const std::lock_guard lock(mutex_);
        out_ << lines << std::flush;
    }

  private:
    std::mutex mutex_;
    std::ostream& out_;
};

}  // namespace ombrax
