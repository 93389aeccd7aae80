#include "strip_chart.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPixmap>

#include <limits>

namespace {

// A chart on a clock that the test moves by hand.
class StripChartTest : public testing::Test {
  protected:
    StripChartTest() {
        chart.resize(chart.sizeHint());
        chart.set_clock([this] { return now_ms; });
    }

    qint64 now_ms = 1'700'000'000'000;
    StripChart chart;
};

TEST_F(StripChartTest, StartsWithTheDesignLookAndLimits) {
    EXPECT_EQ(chart.title(), QStringLiteral("Ombrax Temperature (°C)"));
    EXPECT_EQ(chart.time_format(), QStringLiteral("%H %M %S"));
    EXPECT_DOUBLE_EQ(chart.y_top(), 127);
    EXPECT_DOUBLE_EQ(chart.y_bottom(), -128);
    EXPECT_EQ(chart.point_count(0), 0U);
}

TEST_F(StripChartTest, TracksStayBoundedAndKeepTheNewestPoint) {
    const std::size_t many = 10 * StripChart::kPointsPerTrack + 7;
    for (std::size_t i = 0; i < many; ++i) {
        now_ms += 50;
        chart.add_point(0, static_cast<double>(i));
    }
    EXPECT_EQ(chart.point_count(0), StripChart::kPointsPerTrack);
    EXPECT_EQ(chart.point_count(1), 0U);
    EXPECT_EQ(chart.latest_value(0), static_cast<double>(many - 1));
}

TEST_F(StripChartTest, ClearEmptiesEveryTrackButKeepsLimitsAndVisibility) {
    chart.add_point(0, 25.0);
    chart.add_point(1, 24.5);
    chart.set_y_top(40.0620002746582);
    chart.set_y_bottom(10.062000274658203);
    chart.select_track(1);
    chart.set_track_visible(false);
    chart.clear();
    EXPECT_EQ(chart.point_count(0), 0U);
    EXPECT_EQ(chart.point_count(1), 0U);
    EXPECT_FALSE(chart.latest_value(0).has_value());
    EXPECT_DOUBLE_EQ(chart.y_top(), 40.0620002746582);
    EXPECT_DOUBLE_EQ(chart.y_bottom(), 10.062000274658203);
    EXPECT_FALSE(chart.track_visible(1));
}

TEST_F(StripChartTest, VisibilityAppliesToTheSelectedTrackOnly) {
    // The design selection "Temperature": track 0 shown, track 1 hidden, both still plotted.
    chart.select_track(0);
    chart.set_track_visible(true);
    chart.select_track(1);
    chart.set_track_visible(false);
    EXPECT_TRUE(chart.track_visible(0));
    EXPECT_FALSE(chart.track_visible(1));
    chart.add_point(1, 24.0);
    EXPECT_EQ(chart.point_count(1), 1U);

    chart.select_track(7);  // not a track: the selection stays on 1
    chart.set_track_visible(true);
    EXPECT_TRUE(chart.track_visible(1));
    EXPECT_FALSE(chart.track_visible(7));
    EXPECT_FALSE(chart.track_visible(-1));
}

TEST_F(StripChartTest, IgnoresUnknownTracksAndValuesNoAxisCanShow) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    chart.add_point(2, 1.0);
    chart.add_point(-1, 1.0);
    chart.add_point(0, kNaN);
    chart.add_point(0, kInfinity);
    EXPECT_EQ(chart.point_count(0), 0U);
    chart.set_y_top(kNaN);
    chart.set_y_bottom(-kInfinity);
    EXPECT_DOUBLE_EQ(chart.y_top(), 127);
    EXPECT_DOUBLE_EQ(chart.y_bottom(), -128);
}

TEST_F(StripChartTest, PaintsAtDesignEqualAndInvertedLimits) {
    for (int i = 0; i < 200; ++i) {
        now_ms += 50;
        chart.add_point(0, 25.0 + (i % 7) * 0.03125);
        chart.add_point(1, 25.1);
    }
    now_ms -= 60'000;  // a clock that steps back must not fold the time axis
    chart.add_point(0, 25.0);
    const std::vector<std::pair<double, double>> limits{
        {127, -128}, {40.0620002746582, 10.062000274658203}, {25.062, 25.062}, {10, 40}};
    for (const auto& [top, bottom] : limits) {
        chart.set_y_top(top);
        chart.set_y_bottom(bottom);
        const QImage image = chart.grab().toImage();
        EXPECT_EQ(image.size(), chart.size()) << top << " " << bottom;
    }
    chart.resize(3, 3);  // too small for a plot
    EXPECT_FALSE(chart.grab().isNull());
}

}  // namespace
