/*
 * Asks Qt's accessibility layer what it tells about the chart and the gauge, and compares the
 * answers with the state the widgets were given. The suite installs the support before its first
 * test. Each test then takes one interface, changes the widget and asks the same interface again,
 * so the answers must follow the live widget.
 */
#include "graph/graph_accessibility.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAccessibleValueInterface>

#include "graph/linear_gauge.h"
#include "graph/strip_chart.h"

namespace ombrax {

namespace {

class GraphAccessibility : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        install_graph_accessibility();
        install_graph_accessibility();  // a second call must not matter
    }
};

TEST_F(GraphAccessibility, ChartIsAChartThatTellsItsLimitsAndLatestTemperature) {
    StripChart chart;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&chart);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Chart);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Temperature chart"));
    // No point has been added yet, so the limits must be told even by an empty chart. Only a part
    // of the text is matched, which leaves its wording free.
    EXPECT_TRUE(accessible->text(QAccessible::Value).contains(QStringLiteral("-128")));
    chart.add_point(0, 25.062);
    EXPECT_TRUE(accessible->text(QAccessible::Value).contains(QStringLiteral("25.062")));
}

TEST_F(GraphAccessibility, GaugeIsAReadOnlyValue) {
    LinearGauge gauge;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&gauge);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Temperature gauge"));
    QAccessibleValueInterface* value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    gauge.set_value(-10.5);
    gauge.set_caption(QStringLiteral("-10.5°C"));
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), -10.5);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 127);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), -128);
    // 99 lies within the range of -128 to 127, so the value staying at -10.5 shows a refused
    // write, not a clamped one.
    value->setCurrentValue(99.0);
    EXPECT_DOUBLE_EQ(gauge.value(), -10.5);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("-10.5°C"));
    // A reading of exactly 0 is captioned with the unit alone; the value is still told.
    gauge.set_value(0);
    gauge.set_caption(QStringLiteral("°C"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("0°C"));
}

}  // namespace

}  // namespace ombrax
