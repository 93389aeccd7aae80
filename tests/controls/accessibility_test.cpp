/*
 * Checks what assistive technology reads from the custom controls, through the interfaces Qt hands
 * out for them. The suite's setup installs the controls' accessibility support once, before the
 * first test asks for an interface. Several tests keep one interface while the control changes, so
 * the later answers show that it reads live state and not a copy taken when it was made.
 */
#include "controls/accessibility.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAccessibleActionInterface>

#include "controls/circle_shape.h"
#include "controls/graphical_check_box.h"
#include "controls/ribbon_toggle.h"
#include "controls/three_d_panel.h"

namespace ombrax {

namespace {

class AccessibilityTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { install_controls_accessibility(); }

    // Qt keeps ownership of the interface it returns, so the tests never delete it.
    static QAccessibleInterface* accessible(QWidget& widget) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&widget);
        EXPECT_NE(iface, nullptr);
        return iface;
    }
};

TEST_F(AccessibilityTest, PanelIsAGroupNamedByItsCaption) {
    ThreeDPanel panel;
    panel.set_caption(QStringLiteral("Log to File"));
    QAccessibleInterface* iface = accessible(panel);
    EXPECT_EQ(iface->role(), QAccessible::Grouping);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Log to File"));
}

TEST_F(AccessibilityTest, CircleIsAGraphicDescribedByItsShownColour) {
    CircleShape light;
    light.setAccessibleName(QStringLiteral("Board status"));
    QAccessibleInterface* iface = accessible(light);
    EXPECT_EQ(iface->role(), QAccessible::Graphic);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Board status"));

    light.set_back_color(QColor(255, 0, 0));
    light.set_back_opaque(true);
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("red"));
    light.set_back_color(QColor(0, 255, 0));
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("green"));
    // A solid fill takes over from the opaque back colour, so the answer moves from green to the
    // fill. This colour is reported in hex rather than by a word: 0x12, 0x34, 0x56 gives #123456.
    light.set_fill_color(QColor(0x12, 0x34, 0x56));
    light.set_fill_solid(true);
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("#123456"));
}

TEST_F(AccessibilityTest, ToggleReportsWhetherItIsDown) {
    RibbonToggle toggle;
    QAccessibleInterface* iface = accessible(toggle);
    EXPECT_TRUE(iface->state().checkable);
    EXPECT_FALSE(iface->state().checked);
    toggle.set_value(true);
    EXPECT_TRUE(iface->state().checked);
}

TEST_F(AccessibilityTest, CheckBoxReportsTickedAndGreyedStates) {
    GraphicalCheckBox box;
    // The ampersand marks the mnemonic key and must not reach the spoken name.
    box.setText(QStringLiteral("&Logging to File"));
    QAccessibleInterface* iface = accessible(box);
    EXPECT_EQ(iface->role(), QAccessible::CheckBox);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Logging to File"));

    struct Expected {
        int value;
        bool checked;
        // Set for the greyed value 2, where checked must stay false: the two flags are never
        // expected together.
        bool mixed;
    };
    for (const Expected e :
         {Expected{0, false, false}, Expected{1, true, false}, Expected{2, false, true}}) {
        box.set_value(e.value);
        EXPECT_TRUE(iface->state().checkable);
        EXPECT_EQ(iface->state().checked, e.checked) << "value " << e.value;
        EXPECT_EQ(iface->state().checkStateMixed, e.mixed) << "value " << e.value;
    }
}

TEST_F(AccessibilityTest, CheckBoxToggleActionActsAsAClick) {
    GraphicalCheckBox box;
    box.set_value(1);
    QAccessibleActionInterface* actions = accessible(box)->actionInterface();
    ASSERT_NE(actions, nullptr);

    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(box.value(), 0);

    // An enabled box at 0 would be ticked by a click, so a value still at 0 shows that the action
    // was ignored.
    box.setEnabled(false);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(box.value(), 0);
}

}  // namespace

}  // namespace ombrax
