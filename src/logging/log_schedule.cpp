#include "logging/log_schedule.h"

namespace ombrax {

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
    // A clock behind the last entry has passed midnight since (or was set back): the time since
    // that entry runs on across midnight, so entries keep the delay at every time of day.
    return clock < last_log_time_ &&
           last_log_time_ <=
               static_cast<float>(static_cast<double>(clock) + kSecondsPerDay - delay);
}

double LogSchedule::seconds_until_due(float clock, double delay) const {
    const double since_entry = clock >= last_log_time_
                                   ? static_cast<double>(clock) - last_log_time_
                                   : static_cast<double>(clock) + kSecondsPerDay - last_log_time_;
    return delay - since_entry;
}

}  // namespace ombrax
