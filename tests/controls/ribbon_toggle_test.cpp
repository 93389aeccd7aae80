/*
 * Checks that setting the toggle from code changes its state without a click signal, while a mouse
 * click flips the state first and signals afterwards.
 */
#include "controls/ribbon_toggle.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>
#include <optional>

namespace ombrax {

namespace {

TEST(RibbonToggle, SetFromCodeChangesTheStateWithoutAClick) {
    RibbonToggle toggle;
    QSignalSpy clicks(&toggle, &QAbstractButton::clicked);

    toggle.set_value(true);
    EXPECT_TRUE(toggle.value());
    toggle.set_value(false);
    EXPECT_FALSE(toggle.value());

    EXPECT_EQ(clicks.count(), 0);
}

TEST(RibbonToggle, UserClickTogglesBeforeReportingTheClick) {
    RibbonToggle toggle;
    toggle.resize(33, 33);
    // Empty until the handler runs, so a click that was never reported fails the comparison.
    std::optional<bool> value_seen_by_click;
    QObject::connect(&toggle, &QAbstractButton::clicked,
                     [&] { value_seen_by_click = toggle.value(); });

    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.value());
    EXPECT_EQ(value_seen_by_click, true);

    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle.value());
    // The first click left true here, so false proves that the second was reported too.
    EXPECT_EQ(value_seen_by_click, false);
}

}  // namespace

}  // namespace ombrax
