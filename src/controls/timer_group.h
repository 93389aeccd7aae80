#pragma once

#include <vector>

namespace ombrax {

class AppTimer;

// The program's timers, so that all of them can be stopped at once. After halt() none of them
// ticks again, whatever code later does to it: a fatal board failure is shown exactly once while
// the program winds down.
class TimerGroup {
  public:
    TimerGroup() = default;
    ~TimerGroup();
    TimerGroup(const TimerGroup&) = delete;
    TimerGroup& operator=(const TimerGroup&) = delete;

    void halt();
    bool halted() const { return halted_; }

  private:
    friend class AppTimer;
    void add(AppTimer* timer);
    void remove(AppTimer* timer);

    std::vector<AppTimer*> timers_;
    bool halted_ = false;
};

}  // namespace ombrax
