#include "review/log_difference.h"

#include <gtest/gtest.h>

namespace ombrax {

namespace {

constexpr std::int64_t kStart = 1'800'000'000'000;

void add(LogEntryStore& log, std::int64_t at_ms, double celsius, std::size_t run = 0) {
    ReadEntry entry;
    entry.time_ms = kStart + at_ms;
    entry.temperature = celsius;
    entry.run = run;
    log.append(entry);
}

// The device under test every second against a reference every two seconds that lags by half a
// second and has an outage: the difference is taken on the reference's line between its
// entries, only over the common span, and stops where the reference's line stops.
TEST(LogDifference, IsTakenOnTheReferencesLineOverTheCommonSpanOnly) {
    LogEntryStore measured;
    for (int second = 0; second <= 20; ++second) {
        add(measured, second * 1000LL, 25.0);
    }
    LogEntryStore reference;
    for (const std::int64_t at : {1500, 3500, 5500, 7500, 15500, 17500}) {
        // 20 + the seconds / 10: 20.15 at 1.5 s ...; an outage from 7.5 s to 15.5 s
        add(reference, at, 20.0 + static_cast<double>(at) / 10'000.0);
    }
    const LogReview review(reference);
    const LogEntryStore difference = difference_of(measured, review);
    // Entries at 2..7 s and 16..17 s: none before 1.5 s, in the outage, or after 17.5 s.
    ASSERT_EQ(difference.size(), 8u);
    EXPECT_EQ(difference.instant_ms(0), kStart + 2000);
    EXPECT_NEAR(difference.temperature(0), 25.0 - 20.2, 1e-9);  // on the line at 2 s
    EXPECT_EQ(difference.instant_ms(5), kStart + 7000);
    EXPECT_EQ(difference.instant_ms(6), kStart + 16'000);
    EXPECT_NEAR(difference.temperature(7), 25.0 - 21.7, 1e-9);
    // The line stops over the outage.
    EXPECT_EQ(difference.runs(), 2u);
    EXPECT_EQ(difference.run_of(5), 0u);
    EXPECT_EQ(difference.run_of(6), 1u);

    // Against itself: zero wherever it is, the same instants.
    const LogReview itself(measured);
    const LogEntryStore none = difference_of(measured, itself);
    ASSERT_EQ(none.size(), measured.size());
    EXPECT_EQ(none.of(0, none.size()).maximum, 0.0);
    EXPECT_EQ(none.of(0, none.size()).minimum, 0.0);
    // A restart of the reference is no line either.
    LogEntryStore restarted;
    add(restarted, 0, 20.0, 0);
    add(restarted, 2000, 20.0, 1);
    EXPECT_EQ(difference_of(measured, LogReview(restarted)).size(), 2u);  // at 0 s and 2 s only
}

}  // namespace

}  // namespace ombrax
