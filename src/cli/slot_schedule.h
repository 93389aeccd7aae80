#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace ombrax {

// When the entries of a run are due on the monotonic clock: entry k at start + k x delay, so
// that the times never drift. An entry that ends after the next slot has begun is followed at
// once by the latest slot begun (one late entry, never a burst catching up); the slots passed
// over are counted as skipped. A delay of 0 takes entries one after another.
class SlotSchedule {
  public:
    using Duration = std::chrono::nanoseconds;

    struct Next {
        std::int64_t slot = 0;
        std::int64_t skipped = 0;  // slots between the last entry's and this one
    };

    // `duration`: entries begin only before start + duration; none: no end.
    SlotSchedule(Duration delay, std::optional<Duration> duration);

    // Where slot k begins, after the start.
    Duration slot_offset(std::int64_t slot) const;

    // The slot after the entry of slot `done` ended at `elapsed` after the start.
    Next next_after(std::int64_t done, Duration elapsed) const;

    // True when slot k, waited for until `elapsed`, still begins within the run's duration.
    bool within_duration(std::int64_t slot, Duration elapsed) const;

  private:
    Duration delay_;
    std::optional<Duration> duration_;
};

}  // namespace ombrax
