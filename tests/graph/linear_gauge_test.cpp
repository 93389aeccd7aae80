/*
 * Drives the gauge through its setters and through hand-made mouse and key events, then checks the
 * limits, the paint events and the painted pixels that result. The events go straight to the
 * widget, so only the redraw test, which counts paints, has to show a window. However the limits
 * are moved, the lower one must not pass the upper one and both must stay within -128 to 127.
 */
#include "graph/linear_gauge.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>

#include <cmath>
#include <limits>
#include <string>

namespace ombrax {

namespace {

TEST(LinearGauge, StartsWithTheDesignScaleAndAnEmptyCaption) {
    LinearGauge gauge;
    EXPECT_DOUBLE_EQ(gauge.scale_top(), 127);
    EXPECT_DOUBLE_EQ(gauge.scale_bottom(), -128);
    EXPECT_DOUBLE_EQ(gauge.upper_limit(), 127);
    EXPECT_DOUBLE_EQ(gauge.lower_limit(), -128);
    EXPECT_EQ(gauge.pointer_text(), QStringLiteral("Present"));
    EXPECT_TRUE(gauge.caption().isEmpty());
    EXPECT_EQ(gauge.palette().color(QPalette::Window), QColor(192, 192, 192));
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // False lets the event go on to the widget, which still paints; true would swallow the
        // paint being counted.
        return false;
    }
};

TEST(LinearGauge, HoldsItsRedrawBetweenBeginAndEndOfAnUpdate) {
    LinearGauge gauge;
    gauge.resize(gauge.sizeHint());
    gauge.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    // Lets the paints caused by showing the window finish first, so that the counter sees only
    // those that come from the update.
    QCoreApplication::processEvents();
    PaintCounter counter;
    gauge.installEventFilter(&counter);

    // The program writes 1, the value, 0, then the caption; a second 1 is no deeper hold.
    gauge.begin_update();
    gauge.begin_update();
    gauge.set_value(25.062);
    // A repaint asked for with update() waits in the event loop, so the count of 0 proves a hold
    // only after the events have been processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(gauge.update_held());
    gauge.end_update();
    EXPECT_FALSE(gauge.update_held());
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));
    EXPECT_DOUBLE_EQ(gauge.value(), 25.062);

    gauge.set_caption(QStringLiteral(" 25.062°C"));  // outside a bracket: repaints as usual
    // Read after the caption is set, so the wait passes only on a paint that the event loop
    // delivers later; one made inside set_caption would already be in this count.
    const int before = counter.paints;
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > before; }));
    EXPECT_EQ(gauge.caption(), QStringLiteral(" 25.062°C"));
}

TEST(LinearGauge, PaintsInAndBeyondTheScale) {
    LinearGauge gauge;
    gauge.resize(gauge.sizeHint());
    for (const double value :
         {0.0, -10.5, 25.062, 500.0, -500.0, std::numeric_limits<double>::quiet_NaN()}) {
        gauge.set_value(value);
        gauge.set_caption(QString::number(value) + QStringLiteral("°C"));
        // grab() paints the gauge without a shown window. The pixmap's size is in device pixels,
        // so it equals the widget's size at a device pixel ratio of 1.
        EXPECT_EQ(gauge.grab().size(), gauge.size()) << value;
    }
    gauge.resize(10, 10);  // too small for a scale
    EXPECT_FALSE(gauge.grab().isNull());
}

// Limits written in turn are clamped to the scale and never cross the other one.
struct LimitCase {
    const char* name;
    LinearGauge::Slider slider;
    double first_other;  // where the other slider stands first
    double requested;
    // Where the moved slider must end; the other one must still stand at first_other.
    double expected;
};

class LinearGaugeLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(LinearGaugeLimits, AreClampedToTheScaleAndNeverCross) {
    const LimitCase& c = GetParam();
    LinearGauge gauge;
    const bool upper = c.slider == LinearGauge::Slider::upper;
    if (upper) {
        // The other limit goes first because it bounds the request: with the lower one at 10, an
        // upper request of 5 ends at 10 and the lower one does not give way.
        gauge.set_lower_limit(c.first_other);
        gauge.set_upper_limit(c.requested);
        EXPECT_DOUBLE_EQ(gauge.upper_limit(), c.expected);
        EXPECT_DOUBLE_EQ(gauge.lower_limit(), c.first_other);
    } else {
        gauge.set_upper_limit(c.first_other);
        gauge.set_lower_limit(c.requested);
        EXPECT_DOUBLE_EQ(gauge.lower_limit(), c.expected);
        EXPECT_DOUBLE_EQ(gauge.upper_limit(), c.first_other);
    }
    EXPECT_GE(gauge.upper_limit(), gauge.lower_limit());
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Requests that are not finite must end on the scale too: NaN for the upper limit gives 127, minus
// infinity for the lower one gives -128. The name of a case becomes part of its test's name, so it
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearGaugeLimits,
    testing::Values(LimitCase{"UpperInside", LinearGauge::Slider::upper, -128, 40, 40},
                    LimitCase{"UpperAboveTheScale", LinearGauge::Slider::upper, -128, 500, 127},
                    LimitCase{"UpperBelowTheLower", LinearGauge::Slider::upper, 10, 5, 10},
                    LimitCase{"UpperNotANumber", LinearGauge::Slider::upper, -128, kNaN, 127},
                    LimitCase{"LowerInside", LinearGauge::Slider::lower, 127, -10.5, -10.5},
                    LimitCase{"LowerBelowTheScale", LinearGauge::Slider::lower, 127, -999, -128},
                    LimitCase{"LowerAboveTheUpper", LinearGauge::Slider::lower, 30, 31, 30},
                    LimitCase{"LowerInfinite", LinearGauge::Slider::lower, 127,
                              -std::numeric_limits<double>::infinity(), -128}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// Follows Qt's convention for the two button arguments: a move names no button as its cause but
// lists the left one as held, while a release names the left one and lists none as held. sendEvent
// returns after the widget has handled the event, so callers can check the result at once.
void send_mouse(QWidget& widget, QEvent::Type type, QPoint position) {
    QMouseEvent event(type, QPointF(position), widget.mapToGlobal(QPointF(position)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

void send_key(QWidget& widget, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

TEST(LinearGauge, SlidersFollowTheMouseInWholeDegreesAndStopAtTheOtherOne) {
    LinearGauge gauge;
    gauge.resize(gauge.sizeHint());
    const QPoint upper = gauge.slider_centre(LinearGauge::Slider::upper);
    send_mouse(gauge, QEvent::MouseButtonPress, upper);
    send_mouse(gauge, QEvent::MouseMove, upper + QPoint(0, 60));
    EXPECT_EQ(gauge.active_slider(), LinearGauge::Slider::upper);
    EXPECT_LT(gauge.upper_limit(), 127);
    // A limit equal to its own rounding is a whole degree; this avoids fixing how many degrees 60
    // pixels are.
    EXPECT_EQ(gauge.upper_limit(), std::round(gauge.upper_limit()));
    // Past the lower slider and beyond the widget: held at the lower limit.
    send_mouse(gauge, QEvent::MouseMove, upper + QPoint(0, 1000));
    send_mouse(gauge, QEvent::MouseButtonRelease, upper + QPoint(0, 1000));
    EXPECT_DOUBLE_EQ(gauge.upper_limit(), -128);
    EXPECT_DOUBLE_EQ(gauge.lower_limit(), -128);
    // Both sliders on one row: grabbing above it takes the upper one back up.
    const QPoint both = gauge.slider_centre(LinearGauge::Slider::upper);
    // No move is sent between press and release, so the release position itself must move the
    // slider; 2000 pixels up is far off the scale and ends at its top, 127.
    send_mouse(gauge, QEvent::MouseButtonPress, both - QPoint(0, 2));
    send_mouse(gauge, QEvent::MouseButtonRelease, both - QPoint(0, 2000));
    EXPECT_DOUBLE_EQ(gauge.upper_limit(), 127);
    EXPECT_DOUBLE_EQ(gauge.lower_limit(), -128);
    // A press away from the sliders moves nothing.
    send_mouse(gauge, QEvent::MouseButtonPress, QPoint(2, 2));
    send_mouse(gauge, QEvent::MouseButtonRelease, QPoint(2, 200));
    EXPECT_DOUBLE_EQ(gauge.upper_limit(), 127);
}

TEST(LinearGauge, KeysMoveTheActiveSliderWithinTheScale) {
    LinearGauge gauge;
    EXPECT_EQ(gauge.focusPolicy(), Qt::StrongFocus);
    send_key(gauge, Qt::Key_Down);
    send_key(gauge, Qt::Key_PageDown);
    // The upper slider is active from the start: Down takes 1 and PageDown 10, so 127 becomes 116.
    EXPECT_DOUBLE_EQ(gauge.upper_limit(), 116);
    send_key(gauge, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(gauge.upper_limit(), 117);
    send_key(gauge, Qt::Key_Space);  // now the lower one
    EXPECT_EQ(gauge.active_slider(), LinearGauge::Slider::lower);
    send_key(gauge, Qt::Key_Down);  // already at the scale's end
    EXPECT_DOUBLE_EQ(gauge.lower_limit(), -128);
    // Home aims for the scale's top, but the upper limit stands at 117 since the last Up, and the
    // lower slider stops there.
    send_key(gauge, Qt::Key_Home);  // up to the upper slider, no further
    EXPECT_DOUBLE_EQ(gauge.lower_limit(), 117);
    send_key(gauge, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(gauge.lower_limit(), 117);
    send_key(gauge, Qt::Key_End);
    EXPECT_DOUBLE_EQ(gauge.lower_limit(), -128);
}

TEST(LinearGauge, BarTakesTheWarningColourOutsideTheLimits) {
    LinearGauge gauge;
    gauge.resize(gauge.sizeHint());
    gauge.set_upper_limit(30);
    gauge.set_lower_limit(20);
    const QColor normal(0, 128, 0);
    const QColor warning(224, 0, 0);
    // The bar fills the tube from the bottom; its lowest row tells its colour.
    const auto bar_colour = [&gauge] {
        const QImage image = gauge.grab().toImage();
        // Relies on the gauge's layout: the column 18 pixels left of the sliders' centre has to
        // run through the bar.
        const int x = gauge.slider_centre(LinearGauge::Slider::lower).x() - 18;
        for (int y = image.height() - 1; y >= 0; --y) {
            const QColor colour = image.pixelColor(x, y);
            // Only an exact match counts, so the frame, the background and blended edge pixels
            // below the bar are passed over.
            if (colour == QColor(0, 128, 0) || colour == QColor(224, 0, 0)) {
                return colour;
            }
        }
        // An invalid colour equals neither expected one, so a bar that was not painted fails the
        // comparison.
        return QColor();
    };
    // The limits themselves count as inside: 30 and 20 keep the normal colour, while 30.03125,
    // just 1/32 above, takes the warning one. 0 is outside because it lies below 20.
    const struct {
        double value;
        bool outside;
    } cases[] = {{25.062, false},  {30, false},   {20, false},
                 {30.03125, true}, {-10.5, true}, {0, true}};
    for (const auto& c : cases) {
        gauge.set_value(c.value);
        EXPECT_EQ(gauge.value_outside_limits(), c.outside) << c.value;
        EXPECT_EQ(bar_colour(), c.outside ? warning : normal) << c.value;
    }
}

}  // namespace

}  // namespace ombrax
