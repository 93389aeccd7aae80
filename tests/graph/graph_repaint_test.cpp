// The chart and the gauge keep their text and layout from paint to paint and repaint only what
// changed. Both must leave the same picture as painting everything afresh: a widget walked
// through a series of changes is compared, pixel for pixel, with a new widget put straight into
// the same state, and the shown widget's screen (built from partial repaints) with a full render.
// The fresh renders are saved under the build tree (artefacts/) for a person to look at.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <ctime>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "graph/linear_gauge.h"
#include "graph/strip_chart.h"

namespace ombrax {

namespace {

QImage render(QWidget& widget, qreal ratio) {
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// The number of pixels in which two images differ (all of them when the sizes differ).
qsizetype differing_pixels(const QImage& first, const QImage& second) {
    if (first.size() != second.size()) {
        return qsizetype{first.width()} * first.height();
    }
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* row_a = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* row_b = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            differing += row_a[x] != row_b[x] ? 1 : 0;
        }
    }
    return differing;
}

QString artefact_path(const QString& name) {
    const QString folder = QStringLiteral(OMBRAX_ARTEFACT_DIR) + QStringLiteral("/repaint");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// A chart on its own hand-moved clock.
struct ClockedChart {
    ClockedChart() {
        chart.resize(chart.sizeHint());
        chart.set_clock([this] { return now_ms; });
    }
    // A few seconds before local midnight, so that the time labels wrap during the series.
    qint64 now_ms = QDateTime(QDate(2026, 12, 13), QTime(23, 59, 10)).toMSecsSinceEpoch();
    StripChart chart;
};

using ChartStep = std::function<void(ClockedChart&)>;

void add_points(ClockedChart& target, int count) {
    for (int i = 0; i < count; ++i) {
        target.now_ms += 50;
        target.chart.add_point(0, 25.0 + (i % 9) * 0.03125 + (i / 200) * 0.5);
        target.chart.add_point(1, 25.1 + (i / 300) * 0.25);
    }
}

// What the program and the user do to a chart, one change after another.
const std::vector<std::pair<std::string, ChartStep>>& chart_steps() {
    static const std::vector<std::pair<std::string, ChartStep>> steps{
        {"design", [](ClockedChart&) {}},
        {"reset",
         [](ClockedChart& c) {
             c.chart.clear();
             c.chart.set_y_top(130);
             c.chart.set_y_bottom(-55);
             c.chart.select_track(1);
             c.chart.set_track_visible(false);
         }},
        {"centred",
         [](ClockedChart& c) {
             c.chart.set_y_top(40.0620002746582);
             c.chart.set_y_bottom(10.062000274658203);
         }},
        {"a-minute", [](ClockedChart& c) { add_points(c, 1200); }},
        {"a-few-ticks-more", [](ClockedChart& c) { add_points(c, 7); }},
        {"past-midnight", [](ClockedChart& c) { add_points(c, 400); }},
        {"zoomed-in", [](ClockedChart& c) { c.chart.set_zoom_level(-2); }},
        {"y-dragged",
         [](ClockedChart& c) {
             // The top arrow of the value axis dragged outward: a narrower value span.
             const QPoint arrow = c.chart.zoom_arrow_centre(StripChart::ZoomArrow::y_top);
             QTest::mousePress(&c.chart, Qt::LeftButton, Qt::NoModifier, arrow);
             QTest::mouseMove(&c.chart, arrow + QPoint(0, -25));
             QTest::mouseRelease(&c.chart, Qt::LeftButton, Qt::NoModifier, arrow + QPoint(0, -25));
         }},
        {"whole-history", [](ClockedChart& c) { c.chart.zoom_to_whole_history(); }},
        {"average-shown",
         [](ClockedChart& c) {
             c.chart.select_track(1);
             c.chart.set_track_visible(true);
         }},
        {"equal-limits",
         [](ClockedChart& c) {
             c.chart.set_y_top(25.062);
             c.chart.set_y_bottom(25.062);
         }},
        {"inverted-limits",
         [](ClockedChart& c) {
             c.chart.set_y_top(10);
             c.chart.set_y_bottom(40);
         }},
        {"huge-limits",
         [](ClockedChart& c) {
             c.chart.set_y_top(1e300);
             c.chart.set_y_bottom(-std::numeric_limits<double>::max());
         }},
        {"default-view",
         [](ClockedChart& c) {
             c.chart.set_zoom_level(0);
             c.chart.set_y_top(30);
             c.chart.set_y_bottom(20);
             add_points(c, 3);
         }},
        {"cleared", [](ClockedChart& c) { c.chart.clear(); }},
    };
    return steps;
}

TEST(ChartRepaint, AChartWalkedThroughChangesDrawsLikeAFreshOne) {
    const auto& steps = chart_steps();
    ClockedChart walked;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        steps[k].second(walked);
        ClockedChart fresh;
        for (std::size_t i = 0; i <= k; ++i) {
            steps[i].second(fresh);
        }
        // The walked chart alternates device pixel ratios, so each render follows another one.
        for (const qreal ratio : {2.0, 1.0}) {
            const QImage expected = render(fresh.chart, ratio);
            expected.save(artefact_path(QStringLiteral("chart-%1-%2-x%3.png")
                                            .arg(k, 2, 10, QLatin1Char('0'))
                                            .arg(QString::fromStdString(steps[k].first))
                                            .arg(ratio)));
            EXPECT_EQ(differing_pixels(render(walked.chart, ratio), expected), 0)
                << steps[k].first << " at ratio " << ratio;
        }
    }
}

// The widget's picture on the (offscreen) screen, which partial repaints have built.
QImage on_screen(QWidget& widget) {
    QCoreApplication::processEvents();
    return widget.screen()->grabWindow(widget.winId()).toImage();
}

// The local zone for the length of a test, given as a POSIX rule so that no zone files are
// needed. A Windows program takes its summer time only from the system's zone: the C runtime's TZ
// holds fixed offsets (and Wine's keeps no summer time at all), so the tests of a change are
// skipped there.
#ifdef _WIN32
constexpr bool kTzHoldsSummerTime = false;
#else
constexpr bool kTzHoldsSummerTime = true;
#endif
class LocalZone {
  public:
    explicit LocalZone(const char* rule)
        : had_(qEnvironmentVariableIsSet("TZ")), saved_(qgetenv("TZ")) {
        qputenv("TZ", rule);
        tzset();
    }
    ~LocalZone() {
        if (had_) {
            qputenv("TZ", saved_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

  private:
    bool had_;
    QByteArray saved_;
};

// Summer time begins while the chart runs: painted on both sides of the change, its time labels
// read the new local time as those of a chart painted only after it do.
TEST(ChartRepaint, TimeLabelsFollowTheLocalOffsetAcrossAChange) {
    if (!kTzHoldsSummerTime) {
        GTEST_SKIP() << "TZ holds no summer-time rules on Windows";
    }
    const LocalZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
    const qint64 change = QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC).toMSecsSinceEpoch();
    ClockedChart walked;
    walked.now_ms = change - 90'000;
    add_points(walked, 400);
    render(walked.chart, 1);   // at 01:58:50 local, a minute and more before the change
    add_points(walked, 1600);  // on to 03:00:10 local
    ClockedChart fresh;
    fresh.now_ms = change - 90'000;
    add_points(fresh, 400);
    add_points(fresh, 1600);
    const QImage expected = render(fresh.chart, 1);
    expected.save(artefact_path(QStringLiteral("chart-summer-time-begins.png")));
    EXPECT_EQ(differing_pixels(render(walked.chart, 1), expected), 0);
}

// In summer a zone with summer time labels its times with that day's offset: the same picture
// as a zone that keeps that offset all year, and another one than the winter offset gives.
TEST(ChartRepaint, InSummerTheTimeLabelsTakeThatDaysOffset) {
    if (!kTzHoldsSummerTime) {
        GTEST_SKIP() << "TZ holds no summer-time rules on Windows";
    }
    const qint64 july = QDateTime(QDate(2026, 7, 14), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
    const auto picture = [july](const char* rule) {
        const LocalZone zone(rule);
        ClockedChart chart;
        chart.now_ms = july;
        add_points(chart, 600);
        return render(chart.chart, 1);
    };
    const QImage summer = picture("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(differing_pixels(summer, picture("<+02>-2")), 0);
    EXPECT_GT(differing_pixels(summer, picture("<+01>-1")), 0) << "the labels show the hour";
}

TEST(ChartRepaint, PartialRepaintsLeaveTheWholePicture) {
    ClockedChart shown;
    shown.chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.chart));
    for (const auto& [name, step] : chart_steps()) {
        step(shown);
        // Ticks one at a time, as the running graph sends them.
        for (int tick = 0; tick < 3; ++tick) {
            add_points(shown, 1);
            QCoreApplication::processEvents();
        }
        const QImage screen = on_screen(shown.chart);
        ASSERT_EQ(screen.size(), shown.chart.size()) << "the platform's screen grab";
        EXPECT_EQ(differing_pixels(screen, render(shown.chart, 1)), 0) << name;
    }
}

// Collects the areas a widget repaints.
class RepaintRecorder : public QObject {
  public:
    QRegion repainted;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            repainted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// What a tick repaints on a shown widget, once the widget has settled.
QRegion repainted_by(QWidget& widget, const std::function<void()>& change) {
    QCoreApplication::processEvents();
    RepaintRecorder recorder;
    widget.installEventFilter(&recorder);
    change();
    static_cast<void>(QTest::qWaitFor([&] { return !recorder.repainted.isEmpty(); }, 1000));
    QCoreApplication::processEvents();
    widget.removeEventFilter(&recorder);
    return recorder.repainted;
}

// The running chart keeps its picture and moves it: through a minute of ticks, which bring time
// labels in and push others out, each tick draws only the newest columns of the plot (and the
// time labels when they move), never the title or the scale, and the picture equals a full
// paint at every tick: the screen, whose moves the platform makes, at a device pixel ratio of
// 1, and the chart's own kept picture, rendered at 2.
TEST(ChartRepaint, AMinuteOfTicksMovesThePictureAndDrawsOnlyTheNewColumns) {
    const auto start = [](ClockedChart& c) {
        c.chart.set_y_top(30);
        c.chart.set_y_bottom(20);
        add_points(c, 1200);
    };
    ClockedChart shown;
    ClockedChart rendered;
    start(shown);
    start(rendered);
    shown.chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.chart));
    const QRect title(0, 0, shown.chart.width(), 12);
    const QRect inside(QPoint(shown.chart.zoom_arrow_centre(StripChart::ZoomArrow::time_left).x(),
                              shown.chart.zoom_arrow_centre(StripChart::ZoomArrow::y_top).y()),
                       QPoint(shown.chart.zoom_arrow_centre(StripChart::ZoomArrow::time_right).x(),
                              shown.chart.zoom_arrow_centre(StripChart::ZoomArrow::y_bottom).y()));
    // Left of the plot's frame, which is a pixel left of its first column.
    const QRect scale(0, 0, inside.left() - 1, shown.chart.height() / 2);
    static_cast<void>(render(rendered.chart, 2.0));
    QRegion all_ticks;
    int widest = 0;
    for (int tick = 1; tick <= 1200; ++tick) {
        const QRegion repainted = repainted_by(shown.chart, [&] { add_points(shown, 1); });
        all_ticks += repainted;
        widest = std::max(widest, (repainted & inside).boundingRect().width());
        ASSERT_EQ(differing_pixels(on_screen(shown.chart), render(shown.chart, 1)), 0) << tick;

        add_points(rendered, 1);
        ClockedChart fresh;
        start(fresh);
        for (int i = 0; i < tick; ++i) {
            add_points(fresh, 1);
        }
        ASSERT_EQ(differing_pixels(render(rendered.chart, 2.0), render(fresh.chart, 2.0)), 0)
            << tick;
    }
    // A tick moves the plot by at most one column (200 ms), and draws the newest two or three.
    EXPECT_LE(widest, 4);
    EXPECT_FALSE(all_ticks.intersects(title));
    EXPECT_FALSE(all_ticks.intersects(scale));
    EXPECT_FALSE(all_ticks.contains(inside.center()));
    const int time_labels_row =
        shown.chart.zoom_arrow_centre(StripChart::ZoomArrow::time_left).y() - 12;
    EXPECT_TRUE(all_ticks.contains(QPoint(shown.chart.width() / 2, time_labels_row)));
}

// Points alternating between the y limits join every column to the next with a stroke the
// plot's whole height: an incremental repaint, whose kept columns must meet the new ones
// exactly, still leaves the picture of a fresh render at every tick.
TEST(ChartRepaint, SteepJoinsRepaintedTickByTickDrawLikeAFreshChart) {
    const auto start = [](ClockedChart& c) {
        c.chart.set_y_top(30);
        c.chart.set_y_bottom(20);
    };
    const auto add_steep = [](ClockedChart& c, int index) {
        c.now_ms += 50;
        c.chart.add_point(0, index % 2 == 0 ? 20.0 : 30.0);
    };
    ClockedChart rendered;
    start(rendered);
    static_cast<void>(render(rendered.chart, 1.0));
    for (int tick = 0; tick < 240; ++tick) {
        add_steep(rendered, tick);
        const QImage drawn = render(rendered.chart, 1.0);
        if (tick % 6 != 5) {
            continue;  // every tick is painted; every sixth compared, to keep the test quick
        }
        ClockedChart fresh;
        start(fresh);
        for (int i = 0; i <= tick; ++i) {
            add_steep(fresh, i);
        }
        ASSERT_EQ(differing_pixels(drawn, render(fresh.chart, 1.0)), 0) << tick;
    }
}

// From its first point the chart fills from the left; there too each tick draws only the
// newest columns once a few points share a column, and the screen equals a full paint.
TEST(ChartRepaint, AChartFillingFromTheLeftDrawsOnlyItsNewestColumns) {
    ClockedChart shown;
    shown.chart.set_y_top(30);
    shown.chart.set_y_bottom(20);
    shown.chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.chart));
    // The plot's inside (the time labels below it move now and then).
    const QRect inside(QPoint(shown.chart.zoom_arrow_centre(StripChart::ZoomArrow::time_left).x(),
                              shown.chart.zoom_arrow_centre(StripChart::ZoomArrow::y_top).y()),
                       QPoint(shown.chart.zoom_arrow_centre(StripChart::ZoomArrow::time_right).x(),
                              shown.chart.zoom_arrow_centre(StripChart::ZoomArrow::y_bottom).y()));
    int widest = 0;
    for (int tick = 1; tick <= 600; ++tick) {
        const QRegion repainted = repainted_by(shown.chart, [&] { add_points(shown, 1); });
        if (tick > 20) {  // a few points a column by now
            widest = std::max(widest, (repainted & inside).boundingRect().width());
        }
        ASSERT_EQ(differing_pixels(on_screen(shown.chart), render(shown.chart, 1)), 0) << tick;
    }
    EXPECT_LE(widest, 4);
}

using GaugeStep = std::function<void(LinearGauge&)>;

void show_reading(LinearGauge& gauge, double value, const QByteArray& caption) {
    gauge.begin_update();
    gauge.set_value(value);
    gauge.end_update();
    gauge.set_caption(QString::fromUtf8(caption));
}

const std::vector<std::pair<std::string, GaugeStep>>& gauge_steps() {
    static const std::vector<std::pair<std::string, GaugeStep>> steps{
        {"design", [](LinearGauge&) {}},
        {"first-reading", [](LinearGauge& g) { show_reading(g, 25.062, " 25.062°C"); }},
        {"next-reading", [](LinearGauge& g) { show_reading(g, 25.094, " 25.094°C"); }},
        {"a-few-rows-up", [](LinearGauge& g) { show_reading(g, 27.25, " 27.250°C"); }},
        {"within-the-row", [](LinearGauge& g) { show_reading(g, 27.26, " 27.260°C"); }},
        {"a-few-rows-down", [](LinearGauge& g) { show_reading(g, 24.5, " 24.500°C"); }},
        {"limits",
         [](LinearGauge& g) {
             g.set_upper_limit(30);
             g.set_lower_limit(15);
         }},
        {"below-the-limits", [](LinearGauge& g) { show_reading(g, -10.5, "-10.5°C"); }},
        {"zero", [](LinearGauge& g) { show_reading(g, 0, "°C"); }},
        {"beyond-the-scale", [](LinearGauge& g) { show_reading(g, 500, " 500°C"); }},
        {"long-caption",
         [](LinearGauge& g) { show_reading(g, 21.5, "a caption far too long for the gauge"); }},
        {"no-value",
         [](LinearGauge& g) { show_reading(g, std::numeric_limits<double>::quiet_NaN(), "°C"); }},
        {"limits-crossing-the-value",
         [](LinearGauge& g) {
             show_reading(g, 25.062, " 25.062°C");
             g.set_lower_limit(26);
         }},
        // Captions shaped before are kept for a while: one seen again, one of many seen lately,
        // and one seen before the gauge was narrowed (elided afresh).
        {"an-earlier-reading-again", [](LinearGauge& g) { show_reading(g, 25.094, " 25.094°C"); }},
        {"many-readings",
         [](LinearGauge& g) {
             for (int i = 0; i < 12; ++i) {
                 const double value = 20.0 + i * 0.0625;
                 show_reading(g, value, QStringLiteral(" %1°C").arg(value, 0, 'f', 3).toUtf8());
             }
             show_reading(g, 20.5, " 20.500°C");
         }},
        {"long-caption-again",
         [](LinearGauge& g) { show_reading(g, 21.5, "a caption far too long for the gauge"); }},
        {"narrower",
         [](LinearGauge& g) {
             g.resize(g.sizeHint().width() - 12, g.sizeHint().height());
             show_reading(g, 21.5, "a caption far too long for the gauge");
         }},
    };
    return steps;
}

TEST(GaugeRepaint, AGaugeWalkedThroughChangesDrawsLikeAFreshOne) {
    const auto& steps = gauge_steps();
    LinearGauge walked;
    walked.resize(walked.sizeHint());
    for (std::size_t k = 0; k < steps.size(); ++k) {
        steps[k].second(walked);
        LinearGauge fresh;
        fresh.resize(fresh.sizeHint());
        for (std::size_t i = 0; i <= k; ++i) {
            steps[i].second(fresh);
        }
        for (const qreal ratio : {2.0, 1.0}) {
            const QImage expected = render(fresh, ratio);
            expected.save(artefact_path(QStringLiteral("gauge-%1-%2-x%3.png")
                                            .arg(k, 2, 10, QLatin1Char('0'))
                                            .arg(QString::fromStdString(steps[k].first))
                                            .arg(ratio)));
            EXPECT_EQ(differing_pixels(render(walked, ratio), expected), 0)
                << steps[k].first << " at ratio " << ratio;
        }
    }
}

TEST(GaugeRepaint, PartialRepaintsLeaveTheWholePicture) {
    LinearGauge shown;
    shown.resize(shown.sizeHint());
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    for (const auto& [name, step] : gauge_steps()) {
        step(shown);
        const QImage screen = on_screen(shown);
        ASSERT_EQ(screen.size(), shown.size()) << "the platform's screen grab";
        EXPECT_EQ(differing_pixels(screen, render(shown, 1)), 0) << name;
    }
}

// A reading repaints the caption and the rows of the bar between the old pointer and the new
// one: nothing of the bar when it stays in its row.
TEST(GaugeRepaint, AReadingRepaintsTheRowsTheBarMovedAndTheCaptionAlone) {
    LinearGauge shown;
    shown.resize(shown.sizeHint());
    show_reading(shown, 25.062, " 25.062°C");
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    const QRect header(0, 0, shown.width(), 10);
    const QRect scale_labels(0, 20, 12, shown.height() - 40);
    const QRect caption(0, shown.height() - 12, shown.width(), 12);
    const QRect bar(12, 10, shown.width() - 12, shown.height() - 40);
    struct Reading {
        double value;
        const char* caption;
        int most_bar_rows;
    };
    for (const Reading& reading : {Reading{26.5, " 26.5°C", 2 * 5 + 3},
                                   Reading{26.51, " 26.51°C", 0}, Reading{26.5, " 26.5°C", 0}}) {
        const QRegion repainted =
            repainted_by(shown, [&] { show_reading(shown, reading.value, reading.caption); });
        EXPECT_FALSE(repainted.intersects(header)) << reading.value;
        EXPECT_FALSE(repainted.intersects(scale_labels)) << reading.value;
        EXPECT_TRUE(repainted.contains(caption.center())) << reading.value;
        EXPECT_LE((repainted & bar).boundingRect().height(), reading.most_bar_rows)
            << reading.value;
        EXPECT_EQ(differing_pixels(on_screen(shown), render(shown, 1)), 0) << reading.value;
    }
}

}  // namespace

}  // namespace ombrax
