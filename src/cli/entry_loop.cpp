#include "cli/entry_loop.h"

#include <chrono>

#include "cli/slot_schedule.h"

namespace ombrax {

namespace {

SlotSchedule::Duration nanoseconds(double seconds) {
    return std::chrono::round<SlotSchedule::Duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

void run_entries(const EntryLimits& limits, RunClock& clock, std::ostream& err,
                 std::string_view what, const std::function<bool()>& entry) {
    std::optional<SlotSchedule::Duration> duration;
    if (limits.duration_seconds) {
        duration = nanoseconds(*limits.duration_seconds);
    }
    const SlotSchedule schedule(nanoseconds(limits.delay_seconds), duration);
    const RunClock::TimePoint start = clock.monotonic_now();
    std::int64_t slot = 0;
    for (std::int64_t done = 0; !limits.count || done < *limits.count; ++done) {
        if (!schedule.within_duration(slot, clock.monotonic_now() - start) ||
            !clock.wait_until(start + schedule.slot_offset(slot)) ||
            !schedule.within_duration(slot, clock.monotonic_now() - start) || !entry()) {
            return;
        }
        const SlotSchedule::Next next = schedule.next_after(slot, clock.monotonic_now() - start);
        if (next.skipped > 0) {
            err << "ombrax-cli: " << next.skipped << ' ' << what
                << " skipped: the machine slept or the board answered too slowly\n"
                << std::flush;
        }
        slot = next.slot;
    }
}

}  // namespace ombrax
