#include "log_schedule.h"

bool LogSchedule::entry_due(float clock, double delay, bool switch_ticked,
                            bool has_log_path) const {
    if (!switch_ticked || !has_log_path) {
        return false;
    }
    if (delay == 0.0) {
        return true;
    }
    // The difference is formed in double precision and compared in single precision.
    if (last_log_time_ <= static_cast<float>(static_cast<double>(clock) - delay)) {
        return true;
    }
    // A clock behind the last entry has passed midnight since (or was set back): count the
    // time across midnight, so that an entry begun within the delay before midnight, and not
    // reset by the day wrap, still has a successor one delay later.
    return clock < last_log_time_ &&
           last_log_time_ <=
               static_cast<float>(static_cast<double>(clock) + kSecondsPerDay - delay);
}

void LogSchedule::wrap_day() {
    if (last_log_time_ >= kDayWrap) {
        last_log_time_ = 0.0f;
    }
}
