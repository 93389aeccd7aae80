/*
 * Pins the arithmetic behind a chart's axes: the row a value falls on, round ticks between two
 * limits, which values get labels, number and clock text, and the time window with its ticks. The
 * cases call free functions with literal arguments and share no changing state, so they can run in
 * any order. Limits may come in either order: value_to_row keeps that direction, while tick and
 * label lists ascend both ways.
 */
#include "chart/chart_axis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace ombrax {

using testing::ElementsAre;
using testing::ElementsAreArray;
using namespace chart_axis;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ValueToRow, LimitsLandOnTheEdgeRowsAndValuesBetweenInProportion) {
    EXPECT_DOUBLE_EQ(value_to_row(127, 127, -128, 10, 265), 10);
    EXPECT_DOUBLE_EQ(value_to_row(-128, 127, -128, 10, 265), 265);
    EXPECT_DOUBLE_EQ(value_to_row(0, 100, -100, 0, 200), 100);
    // The centred limits of a 25.062 reading with a range of 30.
    EXPECT_DOUBLE_EQ(value_to_row(25.062, 40.062, 10.062, 0, 300), 150);
}

TEST(ValueToRow, InvertedLimitsDrawTheAxisUpsideDown) {
    EXPECT_DOUBLE_EQ(value_to_row(-55, -55, 130, 0, 185), 0);
    EXPECT_DOUBLE_EQ(value_to_row(130, -55, 130, 0, 185), 185);
    // The first limit owns the first row even when it is the smaller: 0 lies 55 of 185 units from
    // -55, hence row 55 of 185.
    EXPECT_DOUBLE_EQ(value_to_row(0, -55, 130, 0, 185), 55);
}

TEST(ValueToRow, DegenerateLimitsGiveTheMiddleRowAndNeverAnUnboundedRow) {
    EXPECT_DOUBLE_EQ(value_to_row(25, 25, 25, 0, 100), 50);  // range 0: both limits equal
    EXPECT_DOUBLE_EQ(value_to_row(99, 25, 25, 0, 100), 50);
    EXPECT_DOUBLE_EQ(value_to_row(1, kNaN, 0, 0, 100), 50);
    EXPECT_DOUBLE_EQ(value_to_row(1, kInfinity, 0, 0, 100), 50);
    EXPECT_DOUBLE_EQ(value_to_row(kNaN, 10, 0, 0, 100), 50);
    // Far outside the limits, or limits a hair apart: a few heights away, still a finite row.
    for (const double row :
         {value_to_row(1e300, 1, 0, 0, 100), value_to_row(-1e300, 1, 0, 0, 100),
          value_to_row(1, 1e-320, 0, 0, 100), value_to_row(1e308, 1.7e308, -1.7e308, 0, 100)}) {
        EXPECT_TRUE(std::isfinite(row));
        EXPECT_GE(row, -1000);
        EXPECT_LE(row, 1100);
    }
    // The limits differ by 3.4e308, beyond the largest double of about 1.8e308, so subtracting
    // them directly would give infinity instead of a proportion.
    EXPECT_DOUBLE_EQ(value_to_row(0, 1.7e308, -1.7e308, 0, 100), 50);  // no overflow in the span
}

struct TickCase {
    double first_limit;
    double second_limit;
    int max_count;
    std::vector<double> ticks;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TickCase.
void PrintTo(const TickCase& c, std::ostream* out) {
    *out << c.first_limit << " to " << c.second_limit << ", at most " << c.max_count;
}

class NiceTicks : public testing::TestWithParam<TickCase> {};

TEST_P(NiceTicks, PicksRoundStepsInsideTheLimits) {
    const TickCase& c = GetParam();
    const std::vector<double> ticks = nice_ticks(c.first_limit, c.second_limit, c.max_count);
    ASSERT_EQ(ticks.size(), c.ticks.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i], c.ticks[i], 1e-9) << "tick " << i;
    }
}

// Unless the limits are equal, the expected step is the smallest 1, 2 or 5 times a power of ten
// not below the span over max_count: 185 / 8 is 23.1 and gives 50, 185 / 10 is 18.5 and gives 20.
// This limits steps, not ticks: 0.1 to 0.3 with 4 has step 0.05 and five ticks.
INSTANTIATE_TEST_SUITE_P(
    Ranges, NiceTicks,
    testing::Values(TickCase{127, -128, 8, {-100, -50, 0, 50, 100}},
                    TickCase{130, -55, 8, {-50, 0, 50, 100}},
                    TickCase{130, -55, 10, {-40, -20, 0, 20, 40, 60, 80, 100, 120}},
                    TickCase{40.0620002746582, 10.062000274658203, 8, {15, 20, 25, 30, 35, 40}},
                    TickCase{-55, 130, 8, {-50, 0, 50, 100}},  // inverted: same ticks
                    TickCase{0.3, 0.1, 4, {0.1, 0.15, 0.2, 0.25, 0.3}}, TickCase{25, 25, 8, {25}},
                    TickCase{1.7e308, -1.7e308, 4, {-1e308, 0, 1e308}}));

// Near 1e17 neighbouring doubles are 16 apart, so adding a step of 5 to a tick can leave it
// unchanged, and a loop waiting to pass the upper limit would never end.
TEST(NiceTicks, TinySpanAtAHugeMagnitudeStaysShortAndInsideTheLimits) {
    for (const auto& [low, high] :
         {std::pair{1e17, 1e17 + 32}, std::pair{1e300, 1e300 * (1 + 1e-15)},
          std::pair{-1e16, -1e16 + 2}}) {
        const std::vector<double> ticks = nice_ticks(low, high, 8);
        ASSERT_FALSE(ticks.empty());
        EXPECT_LE(ticks.size(), 32U);
        EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
        EXPECT_GE(ticks.front(), low);
        EXPECT_LE(ticks.back(), high);
    }
}

TEST(NiceTicks, NonFiniteLimitsGiveNoTicks) {
    EXPECT_TRUE(nice_ticks(kNaN, 0, 8).empty());
    EXPECT_TRUE(nice_ticks(0, -kInfinity, 8).empty());
}

TEST(NiceTicks, ZeroIsNeverNegativeZero) {
    const std::vector<double> ticks = nice_ticks(0.3, -0.3, 6);
    // Contains compares with ==, which takes -0.0 for 0.0, so this only ensures that the loop has
    // a zero to look at; the sign needs signbit.
    ASSERT_THAT(ticks, testing::Contains(0.0));
    for (const double tick : ticks) {
        if (tick == 0.0) {
            EXPECT_FALSE(std::signbit(tick));
        }
    }
}

TEST(LabelledValues, ShowBothLimitsAndDropTicksThatCrowdThem) {
    EXPECT_THAT(labelled_values(127, -128, 8), ElementsAre(-128, -100, -50, 0, 50, 100, 127));
    // 40 is too near 40.062 to get a label of its own.
    EXPECT_THAT(labelled_values(40.062, 10.062, 8),
                ElementsAre(10.062, 15, 20, 25, 30, 35, 40.062));
    // -50 goes because 5 units are little in a span of 185, whereas 15 stayed above, 4.938 from
    // its limit in a span of 30.
    EXPECT_THAT(labelled_values(-55, 130, 8), ElementsAre(-55, 0, 50, 100, 130));
    EXPECT_THAT(labelled_values(25.5, 25.5, 8), ElementsAre(25.5));
}

TEST(ScaleLabel, FollowsThePercentGStyle) {
    EXPECT_EQ(scale_label(127), "127");
    EXPECT_EQ(scale_label(-128), "-128");
    EXPECT_EQ(scale_label(40.0620002746582), "40.062");
    EXPECT_EQ(scale_label(0.25), "0.25");
    EXPECT_EQ(scale_label(1e7), "1e+07");
}

TEST(FormatTimeOfDay, GivesTwoDigitFieldsSeparatedAsTheFormatSays) {
    EXPECT_EQ(format_time_of_day("%H %M %S", 0), "00 00 00");
    EXPECT_EQ(format_time_of_day("%H %M %S", 9 * 3600 + 5 * 60 + 7), "09 05 07");
    EXPECT_EQ(format_time_of_day("%H %M %S", 86399), "23 59 59");
    EXPECT_EQ(format_time_of_day("%H %M %S", 86400 + 61), "00 01 01");  // wraps at midnight
    // Negative seconds count back from midnight: -1 becomes 86399, where the % operator alone
    // would leave -1.
    EXPECT_EQ(format_time_of_day("%H %M %S", -1), "23 59 59");
    // %% yields one percent sign; the unknown %x and the lone % at the end pass through as they
    // are.
    EXPECT_EQ(format_time_of_day("%H:%M 100%% %x%", 3661), "01:01 100% %x%");
}

TEST(VisibleTimeWindow, FillsFromTheLeftThenScrollsWithTheNewestPoint) {
    EXPECT_EQ(visible_time_window(1000, 1000, 60000).start_ms, 1000);
    EXPECT_EQ(visible_time_window(1000, 30000, 60000).end_ms, 61000);
    const TimeWindow scrolled = visible_time_window(1000, 100000, 60000);
    EXPECT_EQ(scrolled.start_ms, 40000);
    EXPECT_EQ(scrolled.end_ms, 100000);
}

TEST(TimeTicks, StepKeepsLabelsApartAndTicksFallOnWholeLocalSteps) {
    // 280 pixels hold 4.67 labels of 60, so a step needs at least 12857 ms, and 15000 satisfies
    // that.
    EXPECT_EQ(time_tick_step_ms(60000, 280, 60), 15000);
    EXPECT_EQ(time_tick_step_ms(60000, 600, 60), 10000);
    EXPECT_EQ(time_tick_step_ms(60000, 0, 60), 1'209'600'000);  // no room: one label at most
    // Local time one hour ahead of the clock: ticks on whole local 15 s.
    const std::vector<std::int64_t> ticks =
        time_ticks({1'000'007'000, 1'000'067'000}, 15000, 3'600'000);
    ASSERT_FALSE(ticks.empty());
    for (const std::int64_t tick : ticks) {
        EXPECT_EQ((tick + 3'600'000) % 15000, 0);
    }
    // The start is 1'003'607'000 in local time; the next multiple of 15000 is 1'003'620'000, and
    // taking the hour off again gives the first tick.
    EXPECT_THAT(ticks, ElementsAre(1'000'020'000, 1'000'035'000, 1'000'050'000, 1'000'065'000));
    EXPECT_TRUE(time_ticks({10, 5}, 1000, 0).empty());
    EXPECT_THAT(time_ticks({-2000, 0}, 1000, 0), ElementsAre(-2000, -1000, 0));
}

}  // namespace

}  // namespace ombrax
