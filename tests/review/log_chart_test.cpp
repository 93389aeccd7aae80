#include "review/log_chart.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "logging/figure_texts.h"

namespace ombrax {

namespace {

constexpr std::int64_t kStart = 1'800'000'000'000;

// A run of 200 entries a second climbing a tenth of a degree each, an outage of 200 s, then a
// second run of 200 after a restart; with `summaries` each entry sums up an interval of ±0.5.
class LogChartTest : public ::testing::Test {
  protected:
    void make_log(bool summaries) {
        for (int index = 0; index < 400; ++index) {
            ReadEntry entry;
            entry.time_ms = kStart + (index < 200 ? index : index + 200) * 1000LL;
            entry.run = index < 200 ? 0 : 1;
            entry.temperature = 20.0 + (index % 200) * 0.1;
            if (summaries) {
                entry.summary =
                    IntervalSummary{static_cast<float>(entry.temperature - 0.5),
                                    static_cast<float>(entry.temperature + 0.5), 10, 0.1f};
            }
            entries_.append(entry);
        }
        review_ = std::make_unique<LogReview>(entries_);
        chart_ = std::make_unique<LogChart>(*review_);
        chart_->resize(800, 400);
    }

    void move_to(double x) {
        QMouseEvent event(QEvent::MouseMove, QPointF(x, 100), QPointF(x, 100), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart_.get(), &event);
    }
    int x_of(std::size_t entry) const {
        return static_cast<int>(std::lround(chart_->column_of(entries_.instant_ms(entry))));
    }
    // Whether column `x` of the plot holds a pixel of `colour` (the line's: any strong red,
    // as an antialiased line blends its edges).
    static bool column_holds(const QImage& image, int x, QRgb colour, const QRect& plot) {
        for (int y = plot.top() + 1; y < plot.bottom(); ++y) {
            const QRgb pixel = image.pixel(x, y);
            const bool red = qRed(pixel) > 120 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
            if (colour == kLine ? red : pixel == colour) {
                return true;
            }
        }
        return false;
    }
    static constexpr QRgb kLine = 0xffb00000;

    LogEntryStore entries_;
    std::unique_ptr<LogReview> review_;
    std::unique_ptr<LogChart> chart_;
};

// The crosshair takes the entry nearest the pointer; the arrows step entry by entry from it.
TEST_F(LogChartTest, TheCrosshairIsOnTheNearestEntryAndTheArrowsStepIt) {
    make_log(false);
    QSignalSpy changed(chart_.get(), &LogChart::changed);
    move_to(x_of(40) + 0.4);
    EXPECT_EQ(chart_->pointed(), 40u);
    EXPECT_GE(changed.count(), 1);
    // In the outage, the nearer end of it.
    move_to(chart_->column_of(kStart + 230'000));
    EXPECT_EQ(chart_->pointed(), 199u);
    move_to(chart_->column_of(kStart + 380'000));
    EXPECT_EQ(chart_->pointed(), 200u);
    QTest::keyClick(chart_.get(), Qt::Key_Right);
    EXPECT_EQ(chart_->pointed(), 201u);
    QTest::keyClick(chart_.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(chart_->pointed(), 101u);
    QTest::keyClick(chart_.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(chart_.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(chart_.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(chart_->pointed(), 399u);  // held at the end
}

// Cursors by click (A), right click (B) and keys; Z zooms to them, Delete removes them.
TEST_F(LogChartTest, CursorsArePlacedByClickOrKeysAndTheViewZoomsToThem) {
    make_log(false);
    QTest::mouseClick(chart_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x_of(10), 100));
    QTest::mouseClick(chart_.get(), Qt::RightButton, Qt::NoModifier, QPoint(x_of(70), 100));
    EXPECT_EQ(review_->cursor(LogReview::Cursor::a), 10u);
    EXPECT_EQ(review_->cursor(LogReview::Cursor::b), 70u);
    QTest::keyClick(chart_.get(), Qt::Key_Z);
    EXPECT_EQ(review_->view(), (LogReview::Span{kStart + 7'000, kStart + 73'000}));
    move_to(x_of(30));
    QTest::keyClick(chart_.get(), Qt::Key_B);
    EXPECT_EQ(review_->cursor(LogReview::Cursor::b), 30u);
    EXPECT_EQ(review_->figures().entries, 21u);
    QTest::keyClick(chart_.get(), Qt::Key_Delete);
    EXPECT_FALSE(review_->cursor(LogReview::Cursor::a));
    EXPECT_FALSE(review_->cursor(LogReview::Cursor::b));
    QTest::keyClick(chart_.get(), Qt::Key_Home);
    EXPECT_EQ(review_->view(), (LogReview::Span{kStart, kStart + 599'000}));
    move_to(x_of(300));
    QTest::keyClick(chart_.get(), Qt::Key_R);  // the run under the crosshair
    EXPECT_EQ(review_->view(), (LogReview::Span{kStart + 400'000, kStart + 599'000}));
}

// The wheel zooms about the pointer, a drag pans, a drag with the right button zooms to the
// stretch it spans.
TEST_F(LogChartTest, TheWheelZoomsAboutThePointerAndDragsPanOrChooseAStretch) {
    make_log(false);
    const QRect plot = chart_->plot_rect();
    const double x = plot.left() + plot.width() / 4.0;
    const std::int64_t under = chart_->instant_at(x);
    QWheelEvent wheel(QPointF(x, 100), QPointF(x, 100), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart_.get(), &wheel);
    EXPECT_NEAR(review_->view().length_ms(), 599'000 * 0.8, 1);
    EXPECT_NEAR(chart_->instant_at(x), under, 1000);  // the time under the pointer stays

    const LogReview::Span before = review_->view();
    const double ms_per_column =
        static_cast<double>(before.length_ms()) / (chart_->plot_rect().width() - 1);
    QTest::mousePress(chart_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 100));
    QTest::mouseMove(chart_.get(), QPoint(350, 100));
    QTest::mouseRelease(chart_.get(), Qt::LeftButton, Qt::NoModifier, QPoint(350, 100));
    EXPECT_NEAR(review_->view().first_ms, before.first_ms + 50 * ms_per_column, 2);
    EXPECT_FALSE(review_->cursor(LogReview::Cursor::a));  // a drag places no cursor

    const int from = x_of(210);
    const int to = x_of(260);
    QTest::mousePress(chart_.get(), Qt::RightButton, Qt::NoModifier, QPoint(from, 100));
    QTest::mouseMove(chart_.get(), QPoint(to, 100));
    QTest::mouseRelease(chart_.get(), Qt::RightButton, Qt::NoModifier, QPoint(to, 100));
    EXPECT_NEAR(review_->view().first_ms, entries_.instant_ms(210), ms_per_column);
    EXPECT_NEAR(review_->view().last_ms, entries_.instant_ms(260), ms_per_column);
    EXPECT_FALSE(review_->cursor(LogReview::Cursor::b));
}

// No line bridges the outage, in columns and in points; the intervals' band is drawn behind the
// line where the log has summaries, and only there.
TEST_F(LogChartTest, NoLineBridgesTheOutageAndTheBandIsDrawnForSummaries) {
    const QRgb line = kLine;
    const QRgb band = qRgb(240, 190, 190);
    for (const bool summaries : {false, true}) {
        entries_ = LogEntryStore();
        make_log(summaries);
        for (const int width : {300, 1600}) {  // entries more than columns, then fewer
            chart_->resize(width, 300);
            const QImage image = chart_->grab().toImage();
            const QRect plot = chart_->plot_rect();
            for (int x = x_of(199) + 3; x < x_of(200) - 3; ++x) {
                EXPECT_FALSE(column_holds(image, x, line, plot)) << x << " " << width;
            }
            EXPECT_TRUE(column_holds(image, x_of(100), line, plot)) << width;
            EXPECT_TRUE(column_holds(image, x_of(300), line, plot)) << width;
            EXPECT_EQ(column_holds(image, x_of(100), band, plot), summaries) << width;
        }
    }
}

// A log of 36 days zoomed to its first second: cursor B on the last entry lies billions of
// columns to the right, which no int holds; the stretch between the cursors still runs from A
// to the plot's right edge and B's mark stays out of the plot.
TEST(LogChartLongLog, CursorsFarOutsideAZoomedViewKeepTheirSide) {
    constexpr std::int64_t kDayMs = 86'400'000;
    LogEntryStore entries;
    for (const std::int64_t at : {std::int64_t{0}, std::int64_t{200}, 36 * kDayMs}) {
        ReadEntry entry;
        entry.time_ms = kStart + at;
        entry.temperature = 21.5;
        entries.append(entry);
    }
    LogReview review(entries);
    LogChart chart(review);
    chart.resize(800, 400);
    review.show({kStart, kStart + 1'000});
    review.place(LogReview::Cursor::a, 0);
    review.place(LogReview::Cursor::b, 2);
    chart.refresh();
    const QImage image = chart.grab().toImage();
    const QRect plot = chart.plot_rect();
    const QRgb between = qRgb(255, 245, 200);
    const QRgb cursor_b = qRgb(0, 0, 170);
    int between_rows = 0;
    for (int y = plot.top() + 1; y < plot.bottom(); ++y) {
        between_rows += image.pixel(plot.right() - 3, y) == between ? 1 : 0;
        EXPECT_NE(image.pixel(plot.right() - 3, y), cursor_b) << y;
    }
    EXPECT_GT(between_rows, plot.height() / 2);
}

// Across the clocks going forward (UTC+1 to UTC+2 at 01:00 UTC) each time label reads as the
// rows there do: 01:50 before the change, 03:10 after it, never 02:10.
TEST(LogChartClockChange, EachTickIsLabelledByItsOwnOffset) {
    constexpr std::int64_t kChangeUtc = 1'774'746'000'000;  // 2026-03-29 01:00 UTC
    LogEntryStore entries;
    for (std::int64_t at = -1'800'000; at <= 1'800'000; at += 10'000) {
        ReadEntry entry;
        entry.time_ms = kChangeUtc + at;
        entry.local_time_ms = entry.time_ms + (at < 0 ? 3'600'000 : 7'200'000);
        entry.temperature = 20.0;
        entries.append(entry);
    }
    LogReview review(entries);
    LogChart chart(review);
    chart.resize(800, 400);
    const std::vector<LogChart::TimeLabel> labels = chart.time_labels();
    ASSERT_GE(labels.size(), 4u);
    bool before = false;
    bool after = false;
    for (const LogChart::TimeLabel& label : labels) {
        const std::size_t at = entries.lower_bound(chart.instant_at(label.column));
        const std::string shown = figure_texts::moment_text(entries.shown_time_ms(at));
        EXPECT_EQ(label.time, shown.substr(11, label.time.size())) << shown;
        before = before || label.time.starts_with("01:");
        after = after || label.time.starts_with("03:");
        EXPECT_FALSE(label.time.starts_with("02:")) << label.time;
    }
    EXPECT_TRUE(before && after);
}

}  // namespace

}  // namespace ombrax
