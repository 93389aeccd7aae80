#include "chart/time_columns.h"

#include <gtest/gtest.h>

#include <limits>

namespace ombrax {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

TEST(TimeColumns, LaysTheWindowOnItsColumnsAndBack) {
    const TimeColumns columns({40'000, 100'000}, 50, 350);
    EXPECT_DOUBLE_EQ(columns.column_of(40'000), 50);
    EXPECT_DOUBLE_EQ(columns.column_of(100'000), 350);
    EXPECT_DOUBLE_EQ(columns.column_of(70'000), 200);
    EXPECT_EQ(columns.pixel_column_of(70'090), 200);
    EXPECT_EQ(columns.instant_at(200), 70'000);
    EXPECT_EQ(columns.instant_at(columns.column_of(55'555)), 55'555);
    EXPECT_DOUBLE_EQ(columns.ms_per_column(), 200);
    // One instant: everything at the window's start, nothing divided by nought.
    const TimeColumns single({7, 7}, 50, 350);
    EXPECT_DOUBLE_EQ(single.column_of(7), 50);
    EXPECT_EQ(single.instant_at(350), 7);
}

// A log of 36 days zoomed to a second: the far end lies billions of columns away, which no int
// holds. It is held a few widths off the plot, on its own side.
TEST(TimeColumns, HoldsInstantsFarOutsideTheViewNearThePlotOnTheirSide) {
    const std::int64_t start = 1'800'000'000'000;
    const TimeColumns second({start, start + 1'000}, 10, 710);
    for (const std::int64_t far : {start + 36 * kDayMs, std::numeric_limits<std::int64_t>::max()}) {
        const int column = second.pixel_column_of(far);
        EXPECT_GT(column, 710);
        EXPECT_LE(column, 710 + 8 * 700);
    }
    for (const std::int64_t far : {start - 36 * kDayMs, std::int64_t{0}}) {
        const int column = second.pixel_column_of(far);
        EXPECT_LT(column, 10);
        EXPECT_GE(column, 10 - 8 * 700);
    }
    // Inside the view the clamp changes nothing.
    EXPECT_DOUBLE_EQ(second.column_of(start + 500), 360);
}

}  // namespace

}  // namespace ombrax
