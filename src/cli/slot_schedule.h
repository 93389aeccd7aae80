#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace ombrax {

// When the entries of a run (a log's entries, serve's reads) are due on the monotonic clock: the
// one grid of slots, entry k at start + k x delay, so that the times never drift. A delay of 0
// takes entries one after another. An entry that ends after the next slot has begun has passed
// over slots, counted as skipped; what follows it is the catch-up rule's.
class SlotSchedule {
  public:
    using Duration = std::chrono::nanoseconds;

    enum class CatchUp {
        // The latest slot begun, at once: one late entry, never a burst catching up. A log takes
        // it, so that a stall costs as few of its records as the board allows.
        latest_begun,
        // The next slot not begun yet: reads stay on the grid. serve takes it: its reads feed
        // series sampled at their own times, where a late read followed at once by another
        // adds bus time and nothing to see.
        next_unbegun,
    };

    struct Next {
        std::int64_t slot = 0;
        std::int64_t skipped = 0;  // slots between the last entry's and this one
    };

    // `duration`: entries begin only before start + duration; none: no end.
    SlotSchedule(Duration delay, std::optional<Duration> duration,
                 CatchUp catch_up = CatchUp::latest_begun);

    // Where slot k begins, after the start.
    Duration slot_offset(std::int64_t slot) const;

    // The slot after the entry of slot `done` ended at `elapsed` after the start.
    Next next_after(std::int64_t done, Duration elapsed) const;

    // True when slot k, waited for until `elapsed`, still begins within the run's duration.
    bool within_duration(std::int64_t slot, Duration elapsed) const;

    // The slots that begin within the duration: none without a duration or a delay.
    std::optional<std::int64_t> slots_in_duration() const;

    // The slot to take now when slot k's wait ended at `elapsed`: k itself, or, when a stall
    // (a suspend, a stop) passed over later slots too, the latest one begun, so that a stall
    // costs one late entry and never a burst of them.
    std::int64_t slot_after_wait(std::int64_t slot, Duration elapsed) const;

  private:
    Duration delay_;
    std::optional<Duration> duration_;
    CatchUp catch_up_;
};

}  // namespace ombrax
