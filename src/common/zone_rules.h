#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace ombrax {

// A time zone's offsets from UTC over time, as the system's rules give them. Times are
// milliseconds since 1970-01-01: UTC instants, or local civil times counted the same way.
class ZoneRules {
  public:
    virtual ~ZoneRules() = default;
    // The offset from UTC, east positive, at the UTC instant `utc_ms`.
    virtual int offset_minutes_at(std::int64_t utc_ms) const = 0;
};

// A change of the clocks: at `utc_ms` the local time jumps from `local_before_ms` to
// `local_after_ms` (back in autumn, forward in spring).
struct ClockChange {
    std::int64_t utc_ms = 0;
    std::int64_t local_before_ms = 0;
    std::int64_t local_after_ms = 0;
};

// The changes of the clocks whose local times fall on the civil day that begins at `day_ms`
// (local midnight), found to the minute.
std::vector<ClockChange> clock_changes_on(const ZoneRules& rules, std::int64_t day_ms);

// The UTC instant of the local civil time `local_ms`. A local time that the clocks showed twice
// (the hour after a change back) is the earlier instant, or the later one with `later`; one they
// skipped (the hour of a change forward) is taken with the offset before the change.
std::int64_t instant_of(const ZoneRules& rules, std::int64_t local_ms, bool later);

// instant_of for many local times in a row, as a log's rows come: the offset found for a local
// minute is kept for the next times in the same minute (the clocks change on a whole minute, so
// every time of a minute has one offset). For one reader at a time.
class MinuteInstants {
  public:
    explicit MinuteInstants(const ZoneRules& rules) : rules_(rules) {}
    std::int64_t instant_of(std::int64_t local_ms, bool later) {
        const std::int64_t minute =
            local_ms >= 0 ? local_ms / 60'000 : (local_ms - 59'999) / 60'000;
        if (!known_ || minute != minute_ || later != later_) {
            offset_ms_ = local_ms - ombrax::instant_of(rules_, local_ms, later);
            minute_ = minute;
            later_ = later;
            known_ = true;
        }
        return local_ms - offset_ms_;
    }

  private:
    const ZoneRules& rules_;
    bool known_ = false;
    std::int64_t minute_ = 0;
    bool later_ = false;
    std::int64_t offset_ms_ = 0;
};

// Another's rules, remembered minute by minute (a change of the clocks falls on a whole minute,
// as clock_changes_on finds them): the entries of a log ask for the offsets of the same few
// minutes over and over, which the system's rules would each work out again. For one reader:
// it is not to be shared between threads.
class RememberedZoneRules final : public ZoneRules {
  public:
    explicit RememberedZoneRules(const ZoneRules& rules) : rules_(rules) {}
    int offset_minutes_at(std::int64_t utc_ms) const override;

  private:
    static constexpr unsigned kSlotBits = 6;
    static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
    const ZoneRules& rules_;
    mutable std::array<std::int64_t, kSlots> minutes_ = filled_with_none();
    mutable std::array<int, kSlots> offsets_{};

    static std::array<std::int64_t, kSlots> filled_with_none() {
        std::array<std::int64_t, kSlots> none{};
        none.fill(std::numeric_limits<std::int64_t>::min());
        return none;
    }
};

// The system's own rules: the machine's zone, or the zone TZ names for the process.
class SystemZoneRules final : public ZoneRules {
  public:
    int offset_minutes_at(std::int64_t utc_ms) const override;
};

}  // namespace ombrax
