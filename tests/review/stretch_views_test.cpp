// Looking into a stretch: how its temperatures spread, and their moving average.
#include <gtest/gtest.h>

#include "review/histogram.h"
#include "review/time_average.h"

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

// Readings on the sensor's grid, as a log rounds them: each in the bin of its own value, the
// narrowest bins that hold the stretch, and a stretch of a wide span in round bins.
TEST(StretchViews, AHistogramCountsEachReadingInItsOwnBin) {
    LogEntryStore log;
    const double readings[] = {25.0, 25.062, 25.062, 25.125, 25.188, 25.188, 25.188, 25.25};
    for (std::size_t index = 0; index < std::size(readings); ++index) {
        add(log, static_cast<std::int64_t>(index) * 1000, readings[index]);
    }
    const Histogram narrow = histogram_of(log, 0, log.size());
    EXPECT_DOUBLE_EQ(narrow.bin_width, 1.0 / 32.0);
    EXPECT_DOUBLE_EQ(narrow.first_centre, 25.0);
    EXPECT_EQ(narrow.counts, (std::vector<std::size_t>{1, 0, 2, 0, 1, 0, 3, 0, 1}));
    EXPECT_EQ(narrow.entries, 8u);
    EXPECT_EQ(narrow.largest_count(), 3u);
    // Between the cursors: the entries [1, 4) only.
    EXPECT_EQ(histogram_of(log, 1, 4).counts, (std::vector<std::size_t>{2, 0, 1}));
    // Fewer bins: twice as wide, centred on multiples of 1/16.
    const Histogram wider = histogram_of(log, 0, log.size(), 6);
    EXPECT_DOUBLE_EQ(wider.bin_width, 1.0 / 16.0);
    EXPECT_EQ(wider.counts, (std::vector<std::size_t>{1, 2, 1, 3, 1}));

    LogEntryStore wide;
    add(wide, 0, -40.0);
    add(wide, 1000, 85.0);
    const Histogram round = histogram_of(wide, 0, 2, 40);
    EXPECT_DOUBLE_EQ(round.bin_width, 5.0);
    EXPECT_EQ(round.counts.size(), 26u);
    EXPECT_TRUE(histogram_of(wide, 1, 1).counts.empty());
}

// A minute's average of a ramp, begun anew after an outage and a restart.
TEST(StretchViews, AMovingAverageTakesTheLastSpanWithinItsStretch) {
    LogEntryStore log;
    for (int second = 0; second < 10; ++second) {
        add(log, second * 1000LL, second * 1.0);
    }
    add(log, 3'600'000, 100.0);  // after an outage of an hour
    add(log, 3'601'000, 102.0);
    add(log, 3'602'000, 50.0, 1);  // a restart
    const LogReview review(log);
    const LogEntryStore average = time_average_of(review, 3000);
    ASSERT_EQ(average.size(), log.size());
    EXPECT_DOUBLE_EQ(average.temperature(0), 0.0);
    EXPECT_DOUBLE_EQ(average.temperature(1), 0.5);
    EXPECT_DOUBLE_EQ(average.temperature(2), 1.0);
    EXPECT_DOUBLE_EQ(average.temperature(9), 8.0);  // 7, 8, 9: the last three seconds
    EXPECT_DOUBLE_EQ(average.temperature(10), 100.0);
    EXPECT_DOUBLE_EQ(average.temperature(11), 101.0);
    EXPECT_DOUBLE_EQ(average.temperature(12), 50.0);
    EXPECT_EQ(average.runs(), 3u);
    EXPECT_EQ(average.instant_ms(11), log.instant_ms(11));
}

}  // namespace

}  // namespace ombrax
