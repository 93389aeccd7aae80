#include "cli/entry_loop.h"

#include <chrono>
#include <string>

#include "cli/diagnostics.h"
#include "cli/option_kinds.h"
#include "cli/slot_schedule.h"

namespace ombrax {

void run_entries(const EntryLimits& limits, RunControl& clock, std::ostream& err,
                 std::string_view what, const std::function<bool()>& entry) {
    std::optional<SlotSchedule::Duration> duration;
    if (limits.duration_seconds) {
        duration = nanoseconds_of(*limits.duration_seconds);
    }
    const SlotSchedule schedule(nanoseconds_of(limits.delay_seconds), duration);
    const RunControl::TimePoint start = clock.monotonic_now();
    // Skipped slots are told at once, and then at most once a second: a board slower than the
    // delay skips at every entry and must not flood the terminal.
    constexpr auto kTellingGap = std::chrono::seconds(1);
    std::int64_t untold = 0;
    std::optional<RunControl::TimePoint> last_told;
    const auto tell_skipped = [&] {
        if (untold > 0) {
            tell(err, std::to_string(untold) + ' ' + std::string(what) +
                          " skipped: the machine slept or the board answered too slowly");
        }
        untold = 0;
    };
    std::int64_t slot = 0;
    std::int64_t done = 0;
    bool stalled = false;  // the wait for this entry has already skipped a stall
    // Slots a stall carried past the end of the duration are counted like any others skipped.
    const auto count_slots_past_the_end = [&] {
        if (const std::optional<std::int64_t> in_duration = schedule.slots_in_duration()) {
            std::int64_t lost = std::max<std::int64_t>(0, *in_duration - slot);
            if (limits.count) {
                lost = std::min(lost, *limits.count - done);
            }
            untold += lost;
        }
    };
    while (!limits.count || done < *limits.count) {
        if (!schedule.within_duration(slot, clock.monotonic_now() - start)) {
            count_slots_past_the_end();
            break;
        }
        if (!clock.wait_until(start + schedule.slot_offset(slot))) {
            break;
        }
        const SlotSchedule::Duration waited = clock.monotonic_now() - start;
        if (!schedule.within_duration(slot, waited)) {
            count_slots_past_the_end();
            break;
        }
        std::int64_t due = schedule.slot_after_wait(slot, waited);
        if (due != slot && !stalled) {
            // A stall: the slots it passed over are skipped, and the next is waited for (once:
            // a wait that always ends late takes its entry late rather than none).
            stalled = true;
            if (const std::optional<std::int64_t> in_duration = schedule.slots_in_duration()) {
                due = std::min(due, *in_duration);
            }
            untold += due - slot;
            slot = due;
            continue;
        }
        stalled = false;
        if (!entry()) {
            break;
        }
        ++done;
        const RunControl::TimePoint now = clock.monotonic_now();
        const SlotSchedule::Next next = schedule.next_after(slot, now - start);
        untold += next.skipped;
        if (untold > 0 && (!last_told || now - *last_told >= kTellingGap)) {
            tell_skipped();
            last_told = now;
        }
        slot = next.slot;
    }
    tell_skipped();
}

}  // namespace ombrax
