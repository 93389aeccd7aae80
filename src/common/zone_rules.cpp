#include "common/zone_rules.h"

#include <ctime>

#include "common/local_time.h"

namespace ombrax {

namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kHourMs = 60 * kMinuteMs;
constexpr std::int64_t kDayMs = 24 * kHourMs;
// Offsets lie within a day of UTC; changes are at least this far apart.
constexpr std::int64_t kStepMs = 15 * kMinuteMs;

std::int64_t offset_ms_at(const ZoneRules& rules, std::int64_t utc_ms) {
    return static_cast<std::int64_t>(rules.offset_minutes_at(utc_ms)) * kMinuteMs;
}

}  // namespace

std::vector<ClockChange> clock_changes_on(const ZoneRules& rules, std::int64_t day_ms) {
    std::vector<ClockChange> changes;
    // The UTC instants that can show a local time of the day, with a step to spare.
    const std::int64_t first = day_ms - 15 * kHourMs;
    const std::int64_t last = day_ms + kDayMs + 15 * kHourMs;
    std::int64_t before = offset_ms_at(rules, first);
    for (std::int64_t at = first + kStepMs; at <= last; at += kStepMs) {
        const std::int64_t offset = offset_ms_at(rules, at);
        if (offset == before) {
            continue;
        }
        // The first minute with the new offset.
        std::int64_t changed = at - kStepMs + kMinuteMs;
        while (offset_ms_at(rules, changed) == before) {
            changed += kMinuteMs;
        }
        const ClockChange change{changed, changed + before, changed + offset};
        if ((change.local_after_ms >= day_ms && change.local_after_ms < day_ms + kDayMs) ||
            (change.local_before_ms >= day_ms && change.local_before_ms < day_ms + kDayMs)) {
            changes.push_back(change);
        }
        before = offset;
    }
    return changes;
}

std::int64_t instant_of(const ZoneRules& rules, std::int64_t local_ms, bool later) {
    // The offsets a day before and after cover both sides of any change near the time.
    const std::int64_t earlier_offset = offset_ms_at(rules, local_ms - kDayMs);
    const std::int64_t later_offset = offset_ms_at(rules, local_ms + kDayMs);
    std::optional<std::int64_t> found;
    for (const std::int64_t offset : {earlier_offset, later_offset}) {
        const std::int64_t instant = local_ms - offset;
        if (offset_ms_at(rules, instant) == offset && (!found || later)) {
            found = instant;  // the second is the later instant for a change back
        }
    }
    if (!found) {
        const std::int64_t near = offset_ms_at(rules, local_ms);
        const std::int64_t instant = local_ms - near;
        if (offset_ms_at(rules, instant) == near) {
            return instant;
        }
        return local_ms - earlier_offset;  // a time the clocks skipped
    }
    return *found;
}

int RememberedZoneRules::offset_minutes_at(std::int64_t utc_ms) const {
    const std::int64_t minute = utc_ms >= 0 ? utc_ms / 60'000 : (utc_ms - 59'999) / 60'000;
    // Minutes a day apart (a tab log's entry asks about its day's neighbours) land apart: by a
    // multiplicative hash, not by the low bits.
    const auto slot = static_cast<std::size_t>(
        (static_cast<std::uint64_t>(minute) * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits));
    if (minutes_[slot] != minute) {
        minutes_[slot] = minute;
        offsets_[slot] = rules_.offset_minutes_at(minute * 60'000);
    }
    return offsets_[slot];
}

int SystemZoneRules::offset_minutes_at(std::int64_t utc_ms) const {
    const auto seconds =
        static_cast<std::time_t>(utc_ms >= 0 ? utc_ms / 1000 : (utc_ms - 999) / 1000);
    return local_fields_at(seconds).utc_offset_minutes;
}

}  // namespace ombrax
