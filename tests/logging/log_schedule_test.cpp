#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "logging/log_schedule.h"

namespace ombrax {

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

TEST(LogSchedule, NoBurstAroundMidnight) {
    // Ticks every 5 ms from 20 minutes before midnight to 20 minutes after. The run's first
    // entry comes at once; each later one at the first tick at least the delay after the one
    // before: late by at most a tick and the single-precision clock's step near 86400 (1/128 s).
    constexpr double kTick = 0.005;
    constexpr double kSlack = kTick + 1.0 / 64;
    constexpr double kFrom = LogSchedule::kSecondsPerDay - 1200.0;
    constexpr double kTo = LogSchedule::kSecondsPerDay + 1200.0;
    for (const double delay : {0.5, 1.0, 5.0, 60.0, 400.0, 3600.0}) {
        SCOPED_TRACE(delay);
        const std::vector<double> entries = entry_times(delay, kFrom, kTo, kTick);
        ASSERT_FALSE(entries.empty());
        EXPECT_NEAR(entries.front(), kFrom, kTick);
        for (std::size_t n = 1; n < entries.size(); ++n) {
            const double gap = entries[n] - entries[n - 1];
            ASSERT_GE(gap, delay - 1.0 / 64) << "entry at " << entries[n];
            ASSERT_LE(gap, delay + kSlack) << "entry at " << entries[n];
        }
        const auto expected = static_cast<std::size_t>((kTo - kFrom) / delay) + 1;
        EXPECT_NEAR(static_cast<double>(entries.size()), static_cast<double>(expected),
                    1 + (kTo - kFrom) / delay * kSlack / delay);
    }
}

TEST(LogSchedule, ALongDelayCarriesOverMidnight) {
    LogSchedule schedule;
    schedule.begin_entry(85500.0f);  // 23:45:00
    EXPECT_FALSE(schedule.entry_due(99.0f, 1000.0, true, true));
    EXPECT_TRUE(schedule.entry_due(100.0f, 1000.0, true, true));  // 1000 s after 23:45:00
}

TEST(LogSchedule, ARunStartedTheNextDayBeforeTheLastEntrysTimeIsDue) {
    LogSchedule schedule;
    schedule.begin_entry(36000.0f);                              // yesterday 10:00:00
    EXPECT_TRUE(schedule.entry_due(32400.0f, 1.0, true, true));  // today 09:00:00
}

}  // namespace

}  // namespace ombrax
