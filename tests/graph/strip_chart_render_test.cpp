// Renders the chart holding a whole day of history, zoomed out to the whole day, into images
// under the build tree (artefacts/) for a person to look at, and checks what can be checked.
#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <numbers>
#include <random>
#include <utility>

#include "graph/linear_gauge.h"
#include "graph/strip_chart.h"

namespace ombrax {

namespace {

const QColor kTemperatureColor(176, 0, 0);

// A lab day: the room cools at night and warms by day, the noise of a 1/32 °C sensor, a
// soldering iron held near the board at 10:00 and a spray of freezer at 15:30.
double synthetic_temperature(qint64 ms_of_day, std::mt19937& random) {
    constexpr double kDayMs = 24.0 * 60 * 60 * 1000;
    const double hours = ms_of_day / 3'600'000.0;
    double value = 22.0 - 3.0 * std::cos(2 * std::numbers::pi * (ms_of_day / kDayMs - 0.125));
    value += std::normal_distribution<double>(0.0, 0.06)(random);
    if (hours >= 10.0 && hours < 10.25) {
        value += 40.0 * std::sin(std::numbers::pi * (hours - 10.0) / 0.25);
    }
    if (hours >= 15.5 && hours < 15.6) {
        value -= 45.0 * std::sin(std::numbers::pi * (hours - 15.5) / 0.1);
    }
    return std::round(value * 32) / 32;
}

QImage render(QWidget& chart, qreal ratio) {
    QImage image(chart.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    chart.render(&image);
    return image;
}

// The image's columns between `first` and `last` (device pixels) that hold no track pixel.
int columns_without_track(const QImage& image, int first, int last) {
    int missing = 0;
    for (int x = first; x <= last; ++x) {
        bool found = false;
        for (int y = 0; y < image.height() && !found; ++y) {
            found = image.pixelColor(x, y) == kTemperatureColor;
        }
        if (!found) {
            ++missing;
            ADD_FAILURE() << "no track in column " << x << " of " << first << ".." << last;
        }
    }
    return missing;
}

TEST(StripChartRender, ADayOfHistoryZoomedOutToTheWholeDay) {
    const qint64 midnight = QDateTime(QDate(2026, 12, 13), QTime(0, 0)).toMSecsSinceEpoch();
    qint64 now_ms = midnight;
    StripChart chart;
    chart.resize(chart.sizeHint());
    chart.set_clock([&now_ms] { return now_ms; });
    chart.set_y_top(70);
    chart.set_y_bottom(-30);
    chart.select_track(1);
    chart.set_track_visible(false);  // the average, hidden as the window's design has it
    std::mt19937 random(24);
    double average = 0;
    constexpr int kPoints = 24 * 60 * 60 * 20;
    for (int i = 0; i < kPoints; ++i) {
        now_ms = midnight + qint64{50} * i;
        const double temperature = synthetic_temperature(now_ms - midnight, random);
        average = i == 0 ? temperature : average + (temperature - average) / 25;
        chart.add_point(0, temperature);
        chart.add_point(1, average);
    }
    chart.zoom_to_whole_history();
    EXPECT_EQ(chart.point_count(0), static_cast<std::size_t>(kPoints));
    EXPECT_EQ(chart.visible_time_window().start_ms, midnight);
    EXPECT_LT(chart.history_bytes(), std::size_t{64} << 20);

    const QString folder = QStringLiteral(OMBRAX_ARTEFACT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const int left = chart.zoom_arrow_centre(StripChart::ZoomArrow::time_left).x();
    const int right = chart.zoom_arrow_centre(StripChart::ZoomArrow::time_right).x();
    for (const int ratio : {1, 2}) {
        const QImage image = render(chart, ratio);
        const QString path = folder + QStringLiteral("/chart-24h-x%1.png").arg(ratio);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        // The whole day is drawn, every device column of the plot, without a gap.
        EXPECT_EQ(columns_without_track(image, left * ratio, (right + 1) * ratio - 1), 0)
            << "at device pixel ratio " << ratio;
    }
    // The default view (the last minute, a few points a column) and the shortest span (points
    // joined one by one) of the same history.
    for (const auto& [level, name] :
         {std::pair{0, "chart-24h-last-minute"}, std::pair{-5, "chart-24h-last-2s"}}) {
        chart.set_zoom_level(level);
        const QImage image = render(chart, 1);
        EXPECT_TRUE(image.save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name))));
        EXPECT_EQ(columns_without_track(image, left, right), 0) << name;
    }
}

// The gauge within and outside limits the user has moved, side by side, at both ratios.
TEST(GaugeRender, WithinAndOutsideTheLimits) {
    const QString folder = QStringLiteral(OMBRAX_ARTEFACT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const int ratio : {1, 2}) {
        LinearGauge gauge;
        gauge.resize(gauge.sizeHint());
        gauge.set_upper_limit(30);
        gauge.set_lower_limit(15);
        QImage strip(QSize(2 * gauge.width(), gauge.height()) * ratio,
                     QImage::Format_ARGB32_Premultiplied);
        strip.setDevicePixelRatio(ratio);
        QPainter painter(&strip);
        for (const auto& [value, caption] :
             {std::pair{25.062, " 25.062°C"}, std::pair{-10.5, "-10.5°C"}}) {
            gauge.set_value(value);
            gauge.set_caption(QString::fromUtf8(caption));
            const QImage image = render(gauge, ratio);
            painter.drawImage(QPoint(value < 0 ? gauge.width() : 0, 0), image);
        }
        painter.end();
        EXPECT_TRUE(strip.save(folder + QStringLiteral("/gauge-limits-x%1.png").arg(ratio)));
    }
}

}  // namespace

}  // namespace ombrax
