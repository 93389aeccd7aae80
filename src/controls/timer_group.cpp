#include "controls/timer_group.h"

#include <algorithm>

#include "controls/app_timer.h"

namespace ombrax {

TimerGroup::~TimerGroup() {
    // Timers that outlive their group stop for good rather than refer to a dead group.
    for (AppTimer* timer : timers_) {
        timer->detach_from_group();
    }
}

void TimerGroup::halt() {
    halted_ = true;
    for (AppTimer* timer : timers_) {
        timer->rearm();
    }
}

void TimerGroup::add(AppTimer* timer) {
    timers_.push_back(timer);
}

void TimerGroup::remove(AppTimer* timer) {
    std::erase(timers_, timer);
}

}  // namespace ombrax
