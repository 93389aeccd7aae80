// The log's delay text and due rule, over a run of ticks on a time-of-day clock.
// - Any delay text and any clock reading: the due decision has no side effect, and nothing is
//   due with the switch unticked or no log path.
// - A delay text reading 0 or less: every tick is due.
// - Due means the delay has passed since the last entry began, counted across midnight: with a
//   delay below a day, a tick at least the delay after the last entry is due and a tick less
//   than the delay after it is not (within the clock's single-precision rounding); a smaller
//   delay is due wherever a larger one is. This holds at every time of day, midnight included:
//   no time of day makes ticks due faster than the delay.
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "common/number_text.h"
#include "fuzz/fuzz_check.h"
#include "logging/log_schedule.h"

using namespace ombrax;

namespace {

constexpr double kDay = LogSchedule::kSecondsPerDay;
// Clock readings near the end of the day are single-precision numbers 1/128 s apart, and the
// rule compares in single precision: a few such steps of slack.
constexpr double kRounding = 1.0 / 32;

template <typename Value>
Value take(const std::uint8_t*& data, std::size_t& size) {
    Value value{};
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    return value;
}

// Any clock readings, any delay: no side effect, and the switch and the path come first.
void check_any_reading(float last, float clock, double delay) {
    LogSchedule schedule;
    schedule.begin_entry(last);
    for (const bool ticked : {false, true}) {
        for (const bool has_path : {false, true}) {
            const bool due = schedule.entry_due(clock, delay, ticked, has_path);
            FUZZ_CHECK(!due || (ticked && has_path));
        }
    }
    const float after = schedule.last_log_time();
    FUZZ_CHECK(std::bit_cast<std::uint32_t>(after) == std::bit_cast<std::uint32_t>(last));
}

// Readings of a clock that runs from 0 to 86400 (milliseconds may round up to 86400 itself).
void check_day_clock(float last, float clock, double delay) {
    LogSchedule schedule;
    schedule.begin_entry(last);
    const bool due = schedule.entry_due(clock, delay, true, true);
    if (delay <= 0.0) {
        FUZZ_CHECK(due);
        return;
    }
    for (const double smaller : {delay / 2, std::nextafter(delay, 0.0), 0.0, -delay}) {
        FUZZ_CHECK(!due || schedule.entry_due(clock, smaller, true, true));
    }
    if (!(delay < kDay)) {
        return;
    }
    // The time since the last entry, across midnight when the clock is behind it.
    const double passed = clock >= last ? double{clock} - last : double{clock} + kDay - last;
    if (passed >= delay + kRounding) {
        FUZZ_CHECK(due);
    }
    if (passed <= delay - kRounding) {
        FUZZ_CHECK(!due);
    }
}

float day_clock(std::uint32_t bits) {
    // Whole milliseconds of the day, as the program's clock reads them.
    return static_cast<float>((bits % 86'400'000u) / 1000.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Two raw clock readings, then tick steps, then the delay text after a newline.
    const auto raw_last = take<float>(data, size);
    const auto raw_clock = take<float>(data, size);
    const auto start = take<std::uint32_t>(data, size);
    std::string_view rest = fuzz_text(data, size);
    const std::size_t newline = rest.find('\n');
    const std::string_view steps = rest.substr(0, std::min(newline, rest.size()));
    const std::string delay_text(newline == std::string_view::npos ? std::string_view{}
                                                                   : rest.substr(newline + 1));
    const double delay = number_value(delay_text);
    FUZZ_CHECK(!std::isnan(delay));

    check_any_reading(raw_last, raw_clock, delay);
    check_day_clock(day_clock(std::bit_cast<std::uint32_t>(raw_last)),
                    day_clock(std::bit_cast<std::uint32_t>(raw_clock)), delay);

    // A run of ticks: each step byte advances the time by 0.05 s to about 40 minutes.
    LogSchedule schedule;
    double now = start % 86'400'000u / 1000.0;  // seconds since the first midnight
    std::optional<double> last_entry;           // the time the last entry began
    for (const char step : steps) {
        const auto byte = static_cast<std::uint8_t>(step);
        now += byte < 128 ? 0.05 * (byte + 1) : 3.0 * (byte - 127) * (byte - 127) / 20.0;
        const auto clock = static_cast<float>(std::fmod(now, kDay));
        const bool due = schedule.entry_due(clock, delay, true, true);
        if (delay <= 0.0) {
            FUZZ_CHECK(due);
        }
        if (last_entry && delay < kDay - 1.0) {
            const double passed = now - *last_entry;
            if (passed >= delay + kRounding && passed < kDay - 1.0) {
                FUZZ_CHECK(due);
            }
            if (passed <= delay - kRounding) {
                FUZZ_CHECK(!due);
            }
        }
        if (due) {
            schedule.begin_entry(clock);
            last_entry = now;
            FUZZ_CHECK(schedule.last_log_time() == clock);
        }
    }
    return 0;
}
