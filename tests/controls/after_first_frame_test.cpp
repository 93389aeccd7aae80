/*
 * Checks that an action hooked to a window runs once, after the window's first frame, or at a time
 * limit if no frame comes. The tests choose the limit so that one trigger can be told from the
 * other: 60 s where the frame must do it, 10 ms where no frame can come. The last test destroys
 * the window first, which must cancel both.
 */
#include "controls/after_first_frame.h"

#include <gtest/gtest.h>
#include <QTest>

namespace ombrax {

namespace {

using namespace std::chrono_literals;

class CountingWindow : public QWidget {
  public:
    int paints = 0;

  protected:
    void paintEvent(QPaintEvent* /*event*/) override { ++paints; }
};

TEST(AfterFirstFrame, RunsOnceRightAfterTheFirstFrameWhetherExposedLaterOrAtOnce) {
    for (const bool hooked_before_show : {true, false}) {
        SCOPED_TRACE(hooked_before_show ? "hooked before show" : "hooked after show");
        CountingWindow window;
        window.resize(50, 50);
        int runs = 0;
        // Starts at -1 so that an action that never ran cannot pass for one that ran before any
        // paint.
        int paints_seen = -1;
        const auto action = [&] {
            ++runs;
            paints_seen = window.paints;
        };
        if (hooked_before_show) {
            window.winId();  // makes its native window
            // The 60 s limit lies far beyond the 5 s wait below, so a run seen there came from the
            // frame.
            AfterFirstFrame::run(window, action, 60s);
            EXPECT_EQ(runs, 0) << "not on screen yet";
            window.show();
        } else {
            window.show();
            AfterFirstFrame::run(window, action, 60s);
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(QTest::qWaitFor([&runs] { return runs == 1; }, 5000));
        EXPECT_EQ(paints_seen, 1) << "the first frame painted, no later one";
        // Forces a second paint, which must not run the action again.
        window.repaint();
        QCoreApplication::processEvents();
        EXPECT_EQ(runs, 1);
    }
}

TEST(AfterFirstFrame, AWindowNeverPutOnScreenRunsItAtTheLatest) {
    QWidget window;
    // Qt treats the window as shown but never puts it on screen, leaving the time limit as the
    // trigger.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    int runs = 0;
    AfterFirstFrame::run(
        window, [&runs] { ++runs; }, 10ms);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(QTest::qWaitFor([&runs] { return runs == 1; }, 5000));
    window.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstFrame, AWindowGoneBeforeItsFirstFrameRunsNothing) {
    int runs = 0;
    {
        QWidget window;
        window.winId();  // makes its native window
        // With a limit of 0 ms the action is due as soon as events are processed, but the window
        // is destroyed before that happens.
        AfterFirstFrame::run(
            window, [&runs] { ++runs; }, 0ms);
    }
    QCoreApplication::processEvents();  // the hook and its timer went with the window
    EXPECT_EQ(runs, 0);
}

}  // namespace

}  // namespace ombrax
