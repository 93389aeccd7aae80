#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "log_schedule.h"

namespace {

TEST(LogSchedule, DueRule) {
    struct Case {
        float last;
        float clock;
        double delay;
        bool ticked;
        bool has_path;
        bool due;
        const char* why;
    };
    const Case cases[] = {
        {100.0f, 100.5f, 1.0, true, true, false, "delay 1, half a second passed"},
        {100.0f, 101.0f, 1.0, true, true, true, "delay 1, exactly a second passed"},
        {100.0f, 100.0f, 0.0, true, true, true, "delay 0: every tick"},
        {100.0f, 100.0f, -3.0, true, true, true, "a negative delay: every tick"},
        {100.0f, 500.0f, 1.0, false, true, false, "switch not ticked"},
        {100.0f, 500.0f, 1.0, true, false, false, "no log path"},
        {100.0f, 100.0f, 0.0, false, true, false, "delay 0, switch not ticked"},
        // 86398.999 rounds to the single-precision 86399: due, though not in double precision.
        {86399.0f, 86399.0f, 0.001, true, true, true, "compared in single precision"},
        {0.0f, 0.5f, 1.0, true, true, false, "just after midnight, clock below the delay"},
    };
    for (const Case& c : cases) {
        LogSchedule schedule;
        schedule.begin_entry(c.last);
        EXPECT_EQ(schedule.entry_due(c.clock, c.delay, c.ticked, c.has_path), c.due) << c.why;
        EXPECT_EQ(schedule.last_log_time(), c.last) << "the test has no side effect";
    }
}

TEST(LogSchedule, DayWrapAt86000) {
    LogSchedule schedule;
    schedule.begin_entry(85999.99f);
    schedule.wrap_day();
    EXPECT_EQ(schedule.last_log_time(), 85999.99f);
    schedule.begin_entry(86000.0f);
    schedule.wrap_day();
    EXPECT_EQ(schedule.last_log_time(), 0.0f);
}

// Logs with one delay from `from` to `to` seconds of absolute time, one tick every `step`
// seconds, on a clock that falls back to 0 at midnight. Returns the absolute entry times.
std::vector<double> entry_times(double delay, double from, double to, double step) {
    LogSchedule schedule;
    std::vector<double> entries;
    for (double t = from; t < to; t += step) {
        const auto clock = static_cast<float>(std::fmod(t, LogSchedule::kSecondsPerDay));
        if (schedule.entry_due(clock, delay, true, true)) {
            schedule.begin_entry(clock);
            entries.push_back(t);
        }
        schedule.wrap_day();
    }
    return entries;
}

TEST(LogSchedule, EntriesKeepTheDelayAcrossMidnightForEveryDelay) {
    constexpr double kStep = 0.25;
    constexpr double kMidnight = LogSchedule::kSecondsPerDay;
    for (const double delay : {1.0, 60.0, 400.0, 401.0, 1000.0, 3600.0, 9999.0}) {
        const double from = kMidnight - 3 * delay - 1000.0;
        const std::vector<double> entries = entry_times(delay, from, kMidnight + 3 * delay, kStep);
        ASSERT_GE(entries.size(), 4u) << delay;
        for (std::size_t n = 1; n < entries.size(); ++n) {
            EXPECT_LE(entries[n] - entries[n - 1], delay + kStep)
                << "delay " << delay << ", entry at " << entries[n - 1] << " has no successor";
        }
        // After midnight the first entry comes once the clock reaches the delay or the rest of
        // the delay carried over midnight, whichever the schedule says.
        EXPECT_GT(entries.back(), kMidnight + delay) << delay;
    }
}

TEST(LogSchedule, AfterAnEntryPast86000EveryTickIsDueUntilMidnight) {
    // The day wrap: an entry begun at 23:53:20 or later makes the following ticks due until
    // midnight, whatever the delay; after midnight entries wait until the clock reaches it.
    const std::vector<double> entries = entry_times(60.0, 86000.0, 86400.0 + 121.0, 0.5);
    std::vector<double> after_midnight;
    std::size_t before_midnight = 0;
    for (const double t : entries) {
        if (t < 86400.0) {
            ++before_midnight;
        } else {
            after_midnight.push_back(t - 86400.0);
        }
    }
    EXPECT_EQ(before_midnight, 800u);  // every tick from 86000 to 86399.5
    EXPECT_EQ(after_midnight, (std::vector<double>{60.0, 120.0}));
}

TEST(LogSchedule, ALongDelayCarriesOverMidnight) {
    LogSchedule schedule;
    schedule.begin_entry(85500.0f);  // 23:45:00, not reset by the day wrap
    schedule.wrap_day();
    EXPECT_FALSE(schedule.entry_due(99.0f, 1000.0, true, true));
    EXPECT_TRUE(schedule.entry_due(100.0f, 1000.0, true, true));  // 1000 s after 23:45:00
}

TEST(LogSchedule, ARunStartedTheNextDayBeforeTheLastEntrysTimeIsDue) {
    LogSchedule schedule;
    schedule.begin_entry(36000.0f);                              // yesterday 10:00:00
    EXPECT_TRUE(schedule.entry_due(32400.0f, 1.0, true, true));  // today 09:00:00
}

}  // namespace
