#include "linear_gauge.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QTest>

#include <limits>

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
        return false;
    }
};

TEST(LinearGauge, HoldsItsRedrawBetweenBeginAndEndOfAnUpdate) {
    LinearGauge gauge;
    gauge.resize(gauge.sizeHint());
    gauge.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    QCoreApplication::processEvents();
    PaintCounter counter;
    gauge.installEventFilter(&counter);

    // The program writes 1, the value, 0, then the caption; a second 1 is no deeper hold.
    gauge.begin_update();
    gauge.begin_update();
    gauge.set_value(25.062);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(gauge.update_held());
    gauge.end_update();
    EXPECT_FALSE(gauge.update_held());
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));
    EXPECT_DOUBLE_EQ(gauge.value(), 25.062);

    gauge.set_caption(QStringLiteral(" 25.062°C"));  // outside a bracket: repaints as usual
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
        EXPECT_EQ(gauge.grab().size(), gauge.size()) << value;
    }
    gauge.resize(10, 10);  // too small for a scale
    EXPECT_FALSE(gauge.grab().isNull());
}

}  // namespace
