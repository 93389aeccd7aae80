#include "controls/app_timer.h"

#include <algorithm>

#include "controls/timer_group.h"

namespace ombrax {

AppTimer::AppTimer(TimerGroup& group, QObject* parent)
    : QObject(parent), group_(&group), timer_(this) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &AppTimer::on_timeout);
    group_->add(this);
}

AppTimer::~AppTimer() {
    if (group_ != nullptr) {
        group_->remove(this);
    }
}

void AppTimer::set_enabled(bool enabled) {
    if (enabled == enabled_) {
        return;  // enabling a running timer does not restart its period
    }
    enabled_ = enabled;
    rearm();
}

void AppTimer::set_interval(int ms) {
    interval_ms_ = std::max(ms, 0);
    rearm();
}

bool AppTimer::running() const {
    return enabled_ && interval_ms_ > 0 && group_ != nullptr && !group_->halted();
}

int AppTimer::remaining_ms() const {
    return running() ? timer_.remainingTime() : -1;
}

void AppTimer::sleep_for(int ms) {
    if (running()) {
        timer_.start(std::max(ms, interval_ms_));
    }
}

void AppTimer::sleep() {
    timer_.stop();
}

void AppTimer::wake() {
    rearm();
}

void AppTimer::rearm() {
    if (running()) {
        timer_.start(interval_ms_);
    } else {
        timer_.stop();
    }
}

void AppTimer::detach_from_group() {
    group_ = nullptr;
    timer_.stop();
}

void AppTimer::on_timeout() {
    // A timeout already dispatched when another tick's handler halted the group must not get
    // through.
    if (running()) {
        if (timer_.interval() != interval_ms_) {
            timer_.start(interval_ms_);  // a sleep ends: the period goes on from here
        }
        emit tick();
    }
}

}  // namespace ombrax
