/*
 * Checks the main form as a user meets it: size, caption, control places, tabs, pointer, simulated
 * board badge and About window. Some tests only build the form, to see its design values; others
 * also run start-up and show it. Where a form or page is not on screen, visibility is asked
 * relative to a parent, because a widget inside a hidden parent never counts as visible.
 */
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include "controls/graphical_check_box.h"
#include "controls/tab_control.h"
#include "controls/three_d_panel.h"
#include "graph/strip_chart.h"
#include "tests/support/main_form_fixture.h"

namespace ombrax {

namespace {

using MainWindow = MainFormFixture;

// Delivers the move straight to the widget and returns once it is handled, so the form need not be
// shown and the real pointer stays where it is.
void move_mouse_over(QWidget* widget) {
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

TEST_F(MainWindow, IsAFixedSizeWindowWithTheDesignCaptionAndThreeTabs) {
    MainForm& window = started_form();
    window.show_centred();
    EXPECT_EQ(window.windowTitle(), "Ombrax Evaluation Software");
    EXPECT_EQ(window.size(), QSize(601, 369));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    const TabControl* tabs = controls().Main_Form_Tab;
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tab_bar()->tabText(0), "Main");
    EXPECT_EQ(tabs->tab_bar()->tabText(1), "Read/Write");
    EXPECT_EQ(tabs->tab_bar()->tabText(2), "Visual Display");
    EXPECT_EQ(tabs->geometry(), QRect(0, 0, 601, 369));

    // The icon's pixel art at first; its smooth sizes once the window has been painted.
    EXPECT_FALSE(window.windowIcon().availableSizes().contains(QSize(128, 128)));
    // window() is the top-level widget, which on a small screen can be a scrolling frame around
    // the form. The smooth icon arrives some time after the first paint, so the test polls for it
    // for up to five seconds.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.window()->windowIcon().availableSizes().contains(QSize(128, 128)); },
        5000));
    EXPECT_TRUE(window.windowIcon().availableSizes().contains(QSize(16, 16)));
}

// The form is built but not loaded, so these are the values it has before any read or firmware
// download.
TEST_F(MainWindow, ControlsStandAtTheirDesignPlacesInPixels) {
    make_form();
    const MainFormControls& c = controls();
    // Twips / 15, relative to the container.
    EXPECT_EQ(c.bits[13]->geometry(), QRect(8, 0, 17, 33));
    EXPECT_EQ(c.bits[0]->geometry(), QRect(216, 0, 17, 33));
    EXPECT_EQ(c.SSPanel38->geometry(), QRect(40, 48, 313, 169));
    // Grown to the left for eight characters; the right edge stays at the design's 209.
    EXPECT_EQ(c.lblTemp->geometry(), QRect(162, 72, 47, 17));
    // 1130 / 15 is 75.33, which rounds to 75.
    EXPECT_EQ(c.Label9->geometry(), QRect(8, 75, 51, 26));  // 1130 twips: nearest pixel
    EXPECT_EQ(c.Strip2->geometry(), QRect(232, 48, 345, 297));
    // The mask drops the vertical flags held in the same value.
    EXPECT_EQ(c.lblTemp->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(c.Text1->maxLength(), 4);
    EXPECT_EQ(c.Text1->text(), "1");
    EXPECT_EQ(c.txtRange->text(), "30");
    EXPECT_EQ(c.txtAverage->text(), "25");
    EXPECT_EQ(c.cmbAverage->currentText(), "Temperature");
    EXPECT_EQ(c.Check3->value(), 2);
    EXPECT_FALSE(c.Check3->isEnabled());
    EXPECT_EQ(c.Check3->text(), "Not Logging to File");
    EXPECT_TRUE(c.optContinuous->isChecked());
    EXPECT_FALSE(c.optOneShot->isChecked());
    EXPECT_EQ(c.Command1->text(), "Start");
    EXPECT_EQ(c.bits[5]->toolTip(), "Click to change");
    EXPECT_EQ(c.SSPanel3->toolTip(), "Press any of these Digits to write to the Varnik");
    // Every control can be found by its design name.
    for (const char* name : {"lblTemp", "Command1", "bits_0", "bits_13", "SSRibbon5", "Check3",
                             "limits_gauge", "Strip2", "Timer1", "Timer3", "visual_timer"}) {
        // The lookup goes by object name, so renaming a control's object breaks this even when its
        // member keeps its name.
        EXPECT_NE(form->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    }
}

TEST_F(MainWindow, OpensOnMainAndNeverShowsTheHiddenControls) {
    MainForm& window = started_form();
    window.show_centred();
    const MainFormControls& c = controls();
    EXPECT_TRUE(c.Label4->isVisible());
    EXPECT_FALSE(c.lblTemp->isVisible());
    EXPECT_FALSE(c.Strip2->isVisible());
    // Each tab is visited because a control on a page that is not current is invisible anyway.
    // Main comes last, so the loop ends where the form opened.
    for (int tab : {1, 2, 0}) {
        QTest::mouseClick(c.Main_Form_Tab->tab_bar(), Qt::LeftButton, Qt::NoModifier,
                          c.Main_Form_Tab->tab_bar()->tabRect(tab).center());
        EXPECT_EQ(c.Main_Form_Tab->current_index(), tab);
        for (const QWidget* hidden :
             {static_cast<QWidget*>(c.SSPanel4), static_cast<QWidget*>(c.SSPanel2),
              static_cast<QWidget*>(c.Command3), static_cast<QWidget*>(c.lblAveTemp)}) {
            EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
        }
    }
    // Main is current again, so isVisible would be false here; this asks whether the control would
    // show once its page does.
    EXPECT_TRUE(c.Strip2->isVisibleTo(c.Main_Form_Tab->page(2)));
    EXPECT_TRUE(c.lblTemp->isVisibleTo(c.Main_Form_Tab->page(1)));
}

// The form starts with the hand as its own cursor, and a move over certain controls replaces it
// with the arrow. A digit has a cursor of its own, which the form's change does not touch.
TEST_F(MainWindow, PointerResetsToTheDefaultForGoodWhileTheDigitsKeepTheHand) {
    MainForm& window = started_form();
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);
    move_mouse_over(controls().Label12);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    move_mouse_over(controls().lblTemp);  // not a resetting control: nothing brings the hand back
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(controls().bits[7]->cursor().shape(), Qt::BitmapCursor);

    MainForm& second = make_form();
    // controls() is asked again because it now gives the new form's controls. The chart resets the
    // pointer just as the label did.
    move_mouse_over(controls().Strip2);
    EXPECT_EQ(second.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainWindow, SaysSoWhenTheBoardIsSimulated) {
    started_form();
    auto* badge = form->findChild<QLabel*>("simulated_board_badge");
    ASSERT_NE(badge, nullptr);
    // The form is never shown here, so visibility is asked relative to it.
    EXPECT_TRUE(badge->isVisibleTo(form.get()));
    EXPECT_TRUE(form->rect().contains(badge->geometry()));

    // Set before the next form is built, which then has no badge at all rather than a hidden one.
    board.simulated = false;
    make_form();
    EXPECT_EQ(form->findChild<QLabel*>("simulated_board_badge"), nullptr);
}

TEST_F(MainWindow, AboutWindowOpensWithoutBlockingAndOkClosesIt) {
    started_form();
    form->show_centred();
    // Called directly because the button is one of the controls that stay hidden, so it cannot be
    // clicked.
    form->Command3_click();
    auto* about = form->findChild<QDialog*>("frmAbout");
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // A modal dialog run in its own event loop would keep the call above from returning, and the
    // test could not go on to press OK.
    EXPECT_FALSE(about->isModal());
    QTest::mouseClick(about->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(about->isVisible());
}

}  // namespace

}  // namespace ombrax
