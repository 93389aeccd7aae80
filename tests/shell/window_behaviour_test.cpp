// The main window as a whole: its pointer, its place on the screen, and how assistive tools see it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <vector>

#include "controls/accessibility.h"
#include "controls/graphical_check_box.h"
#include "controls/ribbon_toggle.h"
#include "controls/tab_control.h"
#include "controls/three_d_panel.h"
#include "graph/strip_chart.h"
#include "tests/support/main_form_fixture.h"

namespace ombrax {

namespace {

using MainWindowAsAWhole = MainFormFixture;

// Delivers the move straight to the widget and returns after it is handled, so the result doesn't
// depend on where the real pointer is or on mouse tracking.
void move_mouse_over(QWidget* widget) {
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

TEST_F(MainWindowAsAWhole, TheHandIsOnTheWindowsSurfaceAndControlsKeepTheirUsualPointer) {
    started_form();
    const MainFormControls& c = controls();
    const QWidget* surface = c.Main_Form_Tab->page(1);
    // Qt reports BitmapCursor for any cursor made from a picture, so this shape stands for the
    // hand.
    EXPECT_EQ(surface->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(c.Label4->cursor().shape(), Qt::BitmapCursor);  // text standing on the surface

    // A widget without a cursor of its own inherits its parent's, so these would show the hand if
    // the arrow were not set for them.
    const std::vector<const QWidget*> controls{
        c.MakeLog_CMD, c.optContinuous, c.Check3,
        c.SSRibbon5,   c.SSPanel22,     c.Command1,
        c.Strip2,      c.Image2,        c.Main_Form_Tab->tab_bar()};
    for (const QWidget* control : controls) {
        EXPECT_EQ(control->cursor().shape(), Qt::ArrowCursor)
            << control->objectName().toStdString();
    }
    // Checked apart from the list because a text box keeps the text pointer, not the arrow.
    EXPECT_EQ(c.Text1->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(c.bits[0]->cursor().shape(), Qt::BitmapCursor);  // the digits' own hand

    // The reset scheme: once reset, the surface shows the default too; the digits keep the hand.
    move_mouse_over(c.Label15);
    EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor);
    // The digits don't follow the surface when it is reset, since their cursor is their own and
    // not inherited.
    EXPECT_EQ(c.bits[0]->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(MainWindowAsAWhole, ItsFrameIsCentredOnTheScreen) {
    MainForm& window = started_form();
    window.show_centred();
    // The available area leaves out space the desktop reserves, such as a task bar, so the centre
    // can differ from that of the full screen.
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    // Without a frame the two rectangles are equal, and the checks below could not tell centring
    // the frame from centring the contents.
    EXPECT_NE(frame, window.geometry()) << "the platform gives the window no frame to centre";
    // Centres are whole pixels, so halving an odd difference may leave them one pixel apart.
    EXPECT_LE(std::abs(frame.center().x() - available.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - available.center().y()), 1);
}

TEST_F(MainWindowAsAWhole, TheTabKeyFollowsEachTabsLayout) {
    MainForm& window = started_form();
    window.show();
    const std::vector<std::vector<QString>> expected{
        {"cmbUnit", "cmdCalibrate"},
        {"SSRibbon5", "Text1", "MakeLog_CMD", "optContinuous", "optOneShot"},
        {"limits_gauge", "txtRange", "cmdCenterGraph", "chkAlarmLimits", "txtAlarmFor",
         "chkAlarmSilent", "txtSilentFor", "chkAlarmNotify", "Command1", "Strip2"},
    };
    for (int tab = 0; tab < 3; ++tab) {
        controls().Main_Form_Tab->set_current_index(tab);
        std::vector<QString> order;
        for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0 &&
                !w->objectName().isEmpty()) {
                order.push_back(w->objectName());
            }
        }
        EXPECT_EQ(order, expected[static_cast<std::size_t>(tab)]) << "tab " << tab;
    }
}

TEST_F(MainWindowAsAWhole, AssistiveToolsSeeAWindowNamedByItsTitle) {
    // Installed before the first query, because Qt keeps the interface it has once created for an
    // object and would go on returning it.
    install_controls_accessibility();
    MainForm& window = make_form();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Window);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Ombrax Evaluation Software");
    // Its controls are still what they were.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(controls().MakeLog_CMD);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    // A page keeps the plain client role, which shows that the window role goes to the form and
    // not to every container in it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(controls().Main_Form_Tab->page(0))->role(),
              QAccessible::Client);
}

}  // namespace

}  // namespace ombrax
