/*
 * Reads the system clock as local time, dropping date and offset.
 */
#include "common/clock.h"

#include <chrono>

#include "common/local_time.h"

namespace ombrax {

TimeOfDay SystemClock::time_of_day() const {
    return local_time_at(std::chrono::system_clock::now()).time_of_day();
}

}  // namespace ombrax
