/*
 * Turns a slot number and the time elapsed since the start into the next slot to take, by
 * whole-number division on the delay. The methods change no state, so the caller carries the slot
 * number from call to call.
 */
#include "cli/slot_schedule.h"

#include <algorithm>

namespace ombrax {

SlotSchedule::SlotSchedule(Duration delay, std::optional<Duration> duration, CatchUp catch_up)
    : delay_(std::max(delay, Duration::zero())), duration_(duration), catch_up_(catch_up) {}

SlotSchedule::Duration SlotSchedule::slot_offset(std::int64_t slot) const {
    return delay_ * slot;
}

SlotSchedule::Next SlotSchedule::next_after(std::int64_t done, Duration elapsed) const {
    const std::int64_t following = done + 1;
    if (delay_ == Duration::zero() || elapsed < slot_offset(following)) {
        return {following, 0};
    }
    // With a delay of 10 s and slot 3 done at 47 s, slot 4 has begun: late_within_next gives slot
    // 4 with 0 skipped, next_unbegun slot 5 with 1.
    const std::int64_t latest_begun = elapsed / delay_;
    const bool late_within = catch_up_ == CatchUp::late_within_next && latest_begun == following;
    const std::int64_t slot = std::max(following, late_within ? following : latest_begun + 1);
    return {slot, slot - following};
}

std::optional<std::int64_t> SlotSchedule::slots_in_duration() const {
    if (!duration_ || delay_ == Duration::zero()) {
        return std::nullopt;
    }
    // Less one nanosecond, a slot beginning exactly at the end is not counted: 60 s at 10 s gives
    // 6, 65 s gives 7.
    return (*duration_ - Duration(1)) / delay_ + 1;
}

std::int64_t SlotSchedule::slot_after_wait(std::int64_t slot, Duration elapsed) const {
    if (delay_ == Duration::zero() || elapsed < slot_offset(slot + 1)) {
        return slot;
    }
    return elapsed / delay_ + 1;
}

bool SlotSchedule::within_duration(std::int64_t slot, Duration elapsed) const {
    if (!duration_) {
        return true;
    }
    return std::max(slot_offset(slot), elapsed) < *duration_;
}

}  // namespace ombrax
