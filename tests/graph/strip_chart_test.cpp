#include "graph/strip_chart.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <cmath>
#include <limits>

#include "controls/design_fonts.h"
#include "graph/strip_chart_labels.h"

namespace ombrax {

namespace {

// The room the layout makes for the widest label holds it, and every label as wide: eliding
// compares fractional advances, which a width rounded down fell short of ("-888.8…").
TEST(StripChartLabels, ALabelAsWideAsTheWidestTheLayoutMeasuredIsNeverElided) {
    QWidget widget;
    const MeasuredFont font(arial_font(8.25), QLatin1String("-888.888"));
    StripChartLabels labels;
    for (const auto& [top, bottom] : {std::pair{-411.421, -441.421}, std::pair{-800.0, -888.888}}) {
        const StripChartLabels::YAxis axis{top, bottom, QRect(60, 0, 300, 200),
                                           0,   199,    font.widest_width()};
        for (const StripChartLabels::YLabel& label : labels.y_labels(axis, font, widget)) {
            EXPECT_FALSE(label.text.text().contains(QChar(0x2026)))
                << label.text.text().toStdString();
        }
    }
}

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

TEST_F(StripChartTest, KeepsADayOfHistoryInItsBoundAndClearGivesTheMemoryBack) {
    // A point every 50 ms on track 0 for longer than the bound holds: the oldest go.
    const std::size_t many = StripChart::kPointsPerTrack + 7;
    for (std::size_t i = 0; i < many; ++i) {
        now_ms += 50;
        chart.add_point(0, static_cast<double>(i % 1000) / 8);
    }
    EXPECT_EQ(chart.point_count(0), StripChart::kPointsPerTrack);
    EXPECT_GE(chart.point_count(0) * 50, std::size_t{24 * 60 * 60 * 1000});
    EXPECT_EQ(chart.point_count(1), 0U);
    EXPECT_EQ(chart.latest_value(0), static_cast<double>((many - 1) % 1000) / 8);
    EXPECT_GT(chart.history_bytes(), 0U);
    EXPECT_LE(chart.history_bytes(), PointHistory::bytes_when_full(StripChart::kPointsPerTrack));
    chart.clear();
    EXPECT_EQ(chart.history_bytes(), 0U);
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

// Sends what a mouse does, with the buttons held as a real one reports them.
void send_mouse(QWidget& widget, QEvent::Type type, QPoint position) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(position), widget.mapToGlobal(QPointF(position)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// Drags from `from` by `offset` in steps of a few pixels, as a hand would.
void drag(QWidget& widget, QPoint from, QPoint offset) {
    send_mouse(widget, QEvent::MouseButtonPress, from);
    constexpr int kSteps = 20;
    for (int step = 1; step <= kSteps; ++step) {
        send_mouse(widget, QEvent::MouseMove, from + offset * step / kSteps);
    }
    send_mouse(widget, QEvent::MouseButtonRelease, from + offset);
}

TEST_F(StripChartTest, ZoomArrowsReachTheWholeHistoryAndBackWhileTheRightEdgeFollows) {
    // Two hours at a point every 50 ms on both tracks.
    for (int i = 0; i < 2 * 60 * 60 * 20; ++i) {
        now_ms += 50;
        chart.add_point(0, 25.0 + std::sin(i / 1000.0));
        chart.add_point(1, 25.0);
    }
    const qint64 kept = 2 * 60 * 60 * 1000 - 50;
    EXPECT_EQ(chart.time_span_ms(), StripChart::kTimeSpanMs);
    EXPECT_EQ(chart.visible_time_window().end_ms, now_ms);

    // The left time arrow dragged inward squeezes the axis: 120 times the default span is
    // about seven doublings, so this drag passes it and stops at the whole history.
    const QPoint left_arrow = chart.zoom_arrow_centre(StripChart::ZoomArrow::time_left);
    drag(chart, left_arrow, QPoint(240, 0));
    EXPECT_TRUE(chart.shows_whole_history());
    EXPECT_EQ(chart.time_span_ms(), kept);
    EXPECT_EQ(chart.visible_time_window().start_ms, now_ms - kept);
    // Running on, the view keeps the whole history and the newest point at the right edge.
    now_ms += 50;
    chart.add_point(0, 26.0);
    EXPECT_EQ(chart.time_span_ms(), kept + 50);
    EXPECT_EQ(chart.visible_time_window().end_ms, now_ms);
    EXPECT_FALSE(chart.grab().isNull());

    // The right arrow dragged outward stretches it down to the shortest span, still following.
    const QPoint right_arrow = chart.zoom_arrow_centre(StripChart::ZoomArrow::time_right);
    drag(chart, right_arrow, QPoint(400, 0));
    EXPECT_FALSE(chart.shows_whole_history());
    EXPECT_EQ(chart.time_span_ms(), StripChart::kMinTimeSpanMs);
    now_ms += 50;
    chart.add_point(0, 26.0);
    EXPECT_EQ(chart.visible_time_window().end_ms, now_ms);
    // Halfway back: 24 pixels inward doubles the span.
    drag(chart, right_arrow, QPoint(-24, 0));
    EXPECT_EQ(chart.time_span_ms(), 2 * StripChart::kMinTimeSpanMs);

    // The y arrows zoom about the centre of the program's limits.
    chart.set_y_top(40);
    chart.set_y_bottom(10);
    drag(chart, chart.zoom_arrow_centre(StripChart::ZoomArrow::y_top), QPoint(0, -24));
    EXPECT_DOUBLE_EQ(chart.visible_y_top(), 32.5);
    EXPECT_DOUBLE_EQ(chart.visible_y_bottom(), 17.5);
    drag(chart, chart.zoom_arrow_centre(StripChart::ZoomArrow::y_bottom), QPoint(0, -48));
    EXPECT_DOUBLE_EQ(chart.visible_y_top(), 55);
    EXPECT_DOUBLE_EQ(chart.visible_y_bottom(), -5);
    EXPECT_DOUBLE_EQ(chart.y_top(), 40);

    // A double-click: the default span and the program's limits.
    send_mouse(chart, QEvent::MouseButtonDblClick, chart.rect().center());
    EXPECT_EQ(chart.time_span_ms(), StripChart::kTimeSpanMs);
    EXPECT_EQ(chart.visible_time_window().end_ms, now_ms);
    EXPECT_DOUBLE_EQ(chart.visible_y_top(), 40);
    EXPECT_DOUBLE_EQ(chart.visible_y_bottom(), 10);
}

TEST_F(StripChartTest, TheKeyboardZoomsAsTheArrowsDo) {
    for (int i = 0; i < 20 * 60 * 10; ++i) {  // ten minutes
        now_ms += 50;
        chart.add_point(0, 25.0);
    }
    const auto press = [this](Qt::Key key, const QString& text = QString()) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&chart, &event);
    };
    EXPECT_EQ(chart.focusPolicy(), Qt::StrongFocus);
    press(Qt::Key_Plus, QStringLiteral("+"));
    EXPECT_EQ(chart.time_span_ms(), StripChart::kTimeSpanMs / 2);
    for (int i = 0; i < 8; ++i) {
        press(Qt::Key_Minus, QStringLiteral("-"));
    }
    EXPECT_EQ(chart.time_span_ms(), 10 * 60 * 1000 - 50) << "no further than the history";
    chart.set_y_top(40);
    chart.set_y_bottom(10);
    drag(chart, chart.zoom_arrow_centre(StripChart::ZoomArrow::y_top), QPoint(0, -24));
    press(Qt::Key_Home);
    EXPECT_EQ(chart.time_span_ms(), StripChart::kTimeSpanMs);
    EXPECT_DOUBLE_EQ(chart.visible_y_top(), 40);
}

TEST_F(StripChartTest, ZoomLevelZeroIsTheDefaultViewAndProgramLimitsUndoTheUsersYZoom) {
    for (int i = 0; i < 20 * 60 * 10; ++i) {  // ten minutes
        now_ms += 50;
        chart.add_point(0, 25.0);
    }
    chart.zoom_to_whole_history();
    drag(chart, chart.zoom_arrow_centre(StripChart::ZoomArrow::y_top), QPoint(0, 24));
    EXPECT_DOUBLE_EQ(chart.visible_y_top(), 127 + 127.5);
    chart.set_zoom_level(2);
    EXPECT_EQ(chart.time_span_ms(), 4 * StripChart::kTimeSpanMs);
    chart.set_zoom_level(0);
    EXPECT_EQ(chart.time_span_ms(), StripChart::kTimeSpanMs);
    EXPECT_DOUBLE_EQ(chart.visible_y_top(), 127 + 127.5);  // the y-axis is not its business
    chart.set_y_top(130);
    chart.set_y_bottom(-55);
    EXPECT_DOUBLE_EQ(chart.visible_y_top(), 130);
    EXPECT_DOUBLE_EQ(chart.visible_y_bottom(), -55);
    // A short history: the default span, filling from the left.
    chart.clear();
    now_ms += 1000;
    chart.add_point(0, 25.0);
    chart.zoom_to_whole_history();
    EXPECT_EQ(chart.visible_time_window().start_ms, now_ms);
    EXPECT_EQ(chart.time_span_ms(), StripChart::kTimeSpanMs);
}

}  // namespace

}  // namespace ombrax
