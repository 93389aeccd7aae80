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
        // The next slot at once when only it has begun (an entry a little slower than the
        // delay keeps every slot, each a little late); after a stall that passed over whole
        // slots, the next slot not begun yet, so that a stall never ends in entries close
        // together. A log takes it.
        late_within_next,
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
                 CatchUp catch_up = CatchUp::late_within_next);

    // Where slot k begins, after the start.
    Duration slot_offset(std::int64_t slot) const;

    // The slot after the entry of slot `done` ended at `elapsed` after the start.
    Next next_after(std::int64_t done, Duration elapsed) const;

    // True when slot k, waited for until `elapsed`, still begins within the run's duration.
    bool within_duration(std::int64_t slot, Duration elapsed) const;

    // The slots that begin within the duration: none without a duration or a delay.
    std::optional<std::int64_t> slots_in_duration() const;

    // The slot to wait for or take when slot k's wait ended at `elapsed`: k itself, or, when a
    // stall (a suspend, a stop) passed over later slots too, the next one not begun yet, so
    // that the entries after a stall keep to the grid.
    std::int64_t slot_after_wait(std::int64_t slot, Duration elapsed) const;

  private:
    Duration delay_;
    std::optional<Duration> duration_;
    CatchUp catch_up_;
};

}  // namespace ombrax
