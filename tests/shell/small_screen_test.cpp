// On a screen too small for the window (run under QT_SCALE_FACTOR=2, where the offscreen
// screen is 400 x 400) the window is shown in a frame that fits the screen and scrolls to every
// control; on a screen large enough it is shown as it always was.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "controls/tab_control.h"
#include "shell/small_screen_frame.h"
#include "tests/support/main_form_fixture.h"

namespace ombrax {

namespace {

using SmallScreen = MainFormFixture;

// The frame is needed when either side of the framed window is too large for the screen, not
// only both.
TEST(SmallScreenFrameNeeded, EitherSideTooLargeIsEnough) {
    const QRect screen(0, 0, 800, 600);
    struct Case {
        QSize client;
        bool needed;
    };
    for (const Case& c :
         {Case{QSize(700, 500), false}, Case{QSize(784, 560), false}, Case{QSize(785, 500), true},
          Case{QSize(700, 561), true}, Case{QSize(900, 700), true}, Case{QSize(1200, 100), true},
          Case{QSize(100, 1000), true}}) {
        EXPECT_EQ(SmallScreenFrame::needed(c.client, screen), c.needed)
            << c.client.width() << " x " << c.client.height();
    }
    EXPECT_FALSE(SmallScreenFrame::needed(QSize(5000, 5000), QRect()));  // no screen known
}

TEST_F(SmallScreen, EveryControlCanBeReachedAndTheWindowFitsTheScreen) {
    MainForm& form = started_form();
    const QSize designed = form.size();
    form.show_centred();
    QCoreApplication::processEvents();
    const QRect available = form.screen()->availableGeometry();
    if (!SmallScreenFrame::needed(designed, available)) {
        EXPECT_EQ(form.window(), &form) << "a screen large enough: the window as it was";
        EXPECT_EQ(form.size(), designed);
        return;
    }
    auto* frame = qobject_cast<QScrollArea*>(form.window());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), "Ombrax Evaluation Software");
    EXPECT_EQ(form.size(), designed) << "the form itself keeps its size";
    EXPECT_TRUE(available.contains(frame->frameGeometry())) << "the frame fits the screen";
    EXPECT_TRUE(frame->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(frame->verticalScrollBar()->isVisible());
    int reached = 0;
    for (int tab = 0; tab < 3; ++tab) {
        controls().Main_Form_Tab->set_current_index(tab);
        for (QWidget* control : form.findChildren<QWidget*>()) {
            const bool a_control = qobject_cast<QAbstractButton*>(control) != nullptr ||
                                   qobject_cast<QLineEdit*>(control) != nullptr ||
                                   control->objectName() == "simulated_board_badge";
            if (!a_control || !control->isVisible()) {
                continue;
            }
            // Scrolled to as a user scrolls: the whole control into view.
            const QPoint centre = control->mapTo(&form, control->rect().center());
            frame->ensureVisible(centre.x(), centre.y(), control->width() / 2 + 1,
                                 control->height() / 2 + 1);
            const QRect shown(control->mapTo(frame->viewport(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(frame->viewport()->rect().contains(shown))
                << control->objectName().toStdString() << " on tab " << tab;
            ++reached;
        }
        const QString folder = QStringLiteral(OMBRAX_ARTEFACT_DIR);
        QDir().mkpath(folder);
        frame->grab().save(folder + QStringLiteral("/small-screen-tab%1.png").arg(tab));
    }
    EXPECT_GT(reached, 10);
}

}  // namespace

}  // namespace ombrax
