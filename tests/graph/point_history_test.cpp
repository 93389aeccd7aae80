#include "graph/point_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "graph/chart_columns.h"

namespace ombrax {

namespace {

// The straightforward answer the summaries must agree with.
ValueRange brute_force_range(const PointHistory& history, std::size_t first, std::size_t last) {
    ValueRange range{history.value_at(first), history.value_at(first)};
    for (std::size_t i = first; i < last; ++i) {
        range.min = std::min(range.min, history.value_at(i));
        range.max = std::max(range.max, history.value_at(i));
    }
    return range;
}

TEST(PointHistory, HoldsADayOfBothTracksWithinItsBudget) {
    constexpr std::size_t kDayAtTwentyPerSecond = 24 * 60 * 60 * 20;
    EXPECT_GE(PointHistory::kDefaultCapacity, kDayAtTwentyPerSecond);
    EXPECT_LT(2 * PointHistory::bytes_when_full(PointHistory::kDefaultCapacity),
              std::size_t{64} << 20);
}

TEST(PointHistory, KeepsTheNewestPointsInABoundAndGivesTheMemoryBackOnClear) {
    PointHistory history(1024);
    ASSERT_EQ(history.capacity(), 1024U);
    EXPECT_EQ(history.bytes_held(), 0U);
    std::int64_t time = 1'700'000'000'000;
    std::size_t bytes_after_first_lap = 0;
    for (int i = 0; i < 10 * 1024 + 7; ++i) {
        history.append(time += 50, static_cast<float>(i));
        if (i == 1024) {
            bytes_after_first_lap = history.bytes_held();
        }
    }
    EXPECT_EQ(history.size(), 1024U);
    EXPECT_EQ(history.value_at(0), static_cast<float>(9 * 1024 + 7));
    EXPECT_EQ(history.value_at(1023), static_cast<float>(10 * 1024 + 6));
    EXPECT_EQ(history.newest_time_ms(), time);
    EXPECT_EQ(history.oldest_time_ms(), time - 1023 * 50);
    // Full: further laps reuse the same storage, and it is no more than the bound.
    EXPECT_EQ(history.bytes_held(), bytes_after_first_lap);
    EXPECT_LE(history.bytes_held(), PointHistory::bytes_when_full(1024));

    history.clear();
    EXPECT_TRUE(history.empty());
    EXPECT_EQ(history.bytes_held(), 0U);
    history.append(5, 1.5f);  // usable again after a clear
    EXPECT_EQ(history.size(), 1U);
    EXPECT_EQ(history.oldest_time_ms(), 5);
}

TEST(PointHistory, StaysInTimeOrderAndKeepsExactTimesAcrossWeeks) {
    PointHistory history(64);
    const std::int64_t start = 1'700'000'000'000;
    history.append(start, 1.0f);
    history.append(start - 60'000, 2.0f);  // a clock that steps back
    EXPECT_EQ(history.time_at(1), start);
    // A point every 12 hours for 60 days: past the 32-bit millisecond offset (49.7 days).
    constexpr std::int64_t kHalfDay = 12LL * 60 * 60 * 1000;
    for (int i = 1; i <= 120; ++i) {
        history.append(start + i * kHalfDay, static_cast<float>(i));
    }
    ASSERT_EQ(history.size(), 64U);
    for (std::size_t i = 0; i < history.size(); ++i) {
        ASSERT_EQ(history.time_at(i), start + static_cast<std::int64_t>(57 + i) * kHalfDay) << i;
    }
    EXPECT_EQ(history.lower_bound(start + 100 * kHalfDay - 1), 43U);
    EXPECT_EQ(history.lower_bound(start), 0U);
    EXPECT_EQ(history.lower_bound(start + 121 * kHalfDay), 64U);
    // A point 55 days after the newest: the whole rest lies too far back and goes.
    history.append(start + 230 * kHalfDay, 9.0f);
    EXPECT_EQ(history.size(), 1U);
    EXPECT_EQ(history.newest_time_ms(), start + 230 * kHalfDay);
    EXPECT_EQ(history.range(0, 1).max, 9.0f);
}

TEST(PointHistory, RangeAgreesWithABruteForceMinMax) {
    std::mt19937 random(20261213);
    std::normal_distribution<float> step(0.0f, 0.5f);
    // Part full, exactly full, and wrapped several times with the oldest bucket cut.
    for (const std::size_t count :
         {std::size_t{1000}, std::size_t{4096}, std::size_t{3 * 4096 + 123}}) {
        PointHistory history(4096);
        float value = 25.0f;
        for (std::size_t i = 0; i < count; ++i) {
            history.append(static_cast<std::int64_t>(i) * 50, value += step(random));
        }
        std::uniform_int_distribution<std::size_t> index(0, history.size() - 1);
        for (int trial = 0; trial < 2000; ++trial) {
            std::size_t first = index(random);
            std::size_t last = index(random);
            if (first > last) {
                std::swap(first, last);
            }
            ++last;
            const ValueRange expected = brute_force_range(history, first, last);
            const ValueRange actual = history.range(first, last);
            ASSERT_EQ(actual.min, expected.min) << count << ": " << first << ".." << last;
            ASSERT_EQ(actual.max, expected.max) << count << ": " << first << ".." << last;
        }
        const ValueRange whole = history.range(0, history.size());
        EXPECT_EQ(whole.min, brute_force_range(history, 0, history.size()).min);
    }
}

TEST(ChartColumns, SummariesAgreeWithABruteForcePassAtSeveralZoomLevels) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> gap(0, 120);  // irregular arrivals, some at the same ms
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    PointHistory history(1 << 15);
    std::int64_t time = 1'000'000;
    for (int i = 0; i < 90'000; ++i) {  // wraps: the oldest points are gone
        time += gap(random);
        if (i % 9973 == 0) {
            time += 3'600'000;  // a pause of an hour behind another tab
        }
        history.append(time, 20.0f + 5.0f * std::sin(i / 500.0f) + noise(random));
    }
    const std::int64_t newest = history.newest_time_ms();
    const std::int64_t kept = newest - history.oldest_time_ms();
    std::vector<ColumnSummary> summaries;
    // From a few seconds (columns of a few points or none) to more than the whole history.
    for (const std::int64_t span :
         {std::int64_t{2'000}, std::int64_t{60'000}, kept / 3, kept, 2 * kept}) {
        for (const int columns : {1, 7, 60, 250, 693}) {
            // The view's last column holds the newest point.
            const ColumnGrid grid{span, columns};
            const std::int64_t first_column = grid.column_of(newest) - columns + 1;
            const std::uint64_t bucket = summary_bucket(history, grid, first_column, columns);
            summarise_columns(history, grid, first_column, columns, bucket, summaries);
            ASSERT_EQ(summaries.size(), static_cast<std::size_t>(columns));
            // The columns tile the view's points in order, each boundary within a
            // eighth of a column of where time alone would put it.
            const std::size_t begin = history.lower_bound(grid.start_ms(first_column));
            const std::size_t slack =
                (history.size() - begin) / static_cast<std::size_t>(columns) / 8;
            std::size_t point = begin;
            for (int column = 0; column < columns; ++column) {
                const std::size_t exact_end =
                    history.lower_bound(grid.start_ms(first_column + column + 1));
                const ColumnSummary& summary = summaries[static_cast<std::size_t>(column)];
                if (summary.empty) {
                    EXPECT_LE(exact_end, point + slack) << span << " " << column;
                    continue;
                }
                ASSERT_EQ(summary.first_index, point) << span << " " << column;
                ASSERT_GT(summary.end_index, point);
                EXPECT_LE(summary.end_index, exact_end + slack) << span << " " << column;
                EXPECT_GE(summary.end_index + slack, exact_end) << span << " " << column;
                const ValueRange expected = brute_force_range(history, point, summary.end_index);
                EXPECT_EQ(summary.first, history.value_at(point));
                EXPECT_EQ(summary.last, history.value_at(summary.end_index - 1));
                EXPECT_EQ(summary.range.min, expected.min);
                EXPECT_EQ(summary.range.max, expected.max);
                point = summary.end_index;
            }
            if (bucket == 1 && columns > 6) {
                // A part of the view summarised alone (a strip chart drawing only the columns
                // that changed) gives the same columns as the whole view.
                std::vector<ColumnSummary> part;
                summarise_columns(history, grid, first_column + 3, columns - 6, 1, part);
                for (int column = 0; column < columns - 6; ++column) {
                    const ColumnSummary& whole = summaries[static_cast<std::size_t>(column + 3)];
                    const ColumnSummary& alone = part[static_cast<std::size_t>(column)];
                    ASSERT_EQ(alone.empty, whole.empty) << span << " " << column;
                    EXPECT_EQ(alone.first_index, whole.first_index);
                    EXPECT_EQ(alone.end_index, whole.end_index);
                    EXPECT_EQ(alone.range.min, whole.range.min);
                    EXPECT_EQ(alone.range.max, whole.range.max);
                }
            }
            EXPECT_EQ(point, history.size()) << "every point up to the newest lies in a column";
        }
    }
}

// A column's first millisecond is the least time of that column, for grids whose span the
// columns do not divide (1000 ms in 3: 0, 334, 667) and for times before the epoch (columns of
// a millisecond or more, as a chart lays them).
TEST(ColumnGrid, EachColumnStartsAtItsFirstMillisecond) {
    EXPECT_EQ((ColumnGrid{1000, 3}.start_ms(1)), 334);
    EXPECT_EQ((ColumnGrid{1000, 3}.start_ms(2)), 667);
    for (const ColumnGrid grid : {ColumnGrid{1000, 3}, ColumnGrid{60'000, 7},
                                  ColumnGrid{1000, 1000}, ColumnGrid{86'400'000, 693}}) {
        for (const std::int64_t column :
             {std::int64_t{-5}, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, std::int64_t{2},
              std::int64_t{999}, std::int64_t{2'000'000'000}}) {
            EXPECT_EQ(grid.column_of(grid.start_ms(column)), column)
                << grid.span_ms << " " << column;
            EXPECT_EQ(grid.column_of(grid.start_ms(column) - 1), column - 1)
                << grid.span_ms << " " << column;
        }
    }
}

}  // namespace

}  // namespace ombrax
