/*
 * Checks that an action tied to a widget's first paint runs once, after that paint, and is dropped
 * if the widget is destroyed unpainted. Events are processed by hand before each negative check,
 * so that a wrongly queued run would show up.
 */
#include "controls/after_first_paint.h"

#include <gtest/gtest.h>
#include <QTest>

namespace ombrax {

namespace {

TEST(AfterFirstPaint, RunsOnceAfterTheFirstPaintAndNotBefore) {
    QWidget window;
    window.resize(50, 50);
    int runs = 0;
    AfterFirstPaint::run(window, [&runs] { ++runs; });
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "not shown, not painted";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(QTest::qWaitFor([&runs] { return runs == 1; }, 5000));
    // Paints at once, while the update below queues a paint for the event loop; neither may run
    // the action again.
    window.repaint();
    window.update();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, AWidgetGoneBeforeItsFirstPaintRunsNothing) {
    int runs = 0;
    {
        QWidget window;
        AfterFirstPaint::run(window, [&runs] { ++runs; });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

}  // namespace

}  // namespace ombrax
