// Mouse moves count for a container only where none of its controls lies.
#include <gtest/gtest.h>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include "controls/tab_control.h"
#include "controls/three_d_panel.h"

namespace ombrax {

namespace {

// The label is a child of the panel, so a move that it passed on to its parent would wrongly be
// counted.
TEST(MouseMove, PanelReportsMovesOverItselfButNotOverItsLabels) {
    ThreeDPanel panel;
    panel.resize(113, 105);
    auto* label = new QLabel(QStringLiteral("Graph Range"), &panel);
    label->setGeometry(16, 16, 89, 17);
    panel.show();
    QSignalSpy spy(&panel, &ThreeDPanel::mouse_moved);

    QTest::mouseMove(label, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 0);

    // The label ends at row 32, so row 80 is bare panel.
    QTest::mouseMove(&panel, QPoint(50, 80));
    EXPECT_EQ(spy.count(), 1);
}

// The page is not counted as a control here: its bare surface reports for the tab control, while
// the label and panel on it do not.
TEST(MouseMove, TabControlReportsMovesOverTheStripAndEmptyPageOnly) {
    TabControl tabs;
    QWidget* page = tabs.add_tab(QStringLiteral("Main"));
    tabs.resize(601, 369);
    auto* label = new QLabel(QStringLiteral("Ombrix"), page);
    label->setGeometry(360, 96, 142, 37);
    auto* panel = new ThreeDPanel(page);
    panel->setGeometry(104, 48, 113, 105);
    tabs.show();
    QSignalSpy spy(&tabs, &TabControl::mouse_moved);
    QSignalSpy panel_spy(panel, &ThreeDPanel::mouse_moved);

    QTest::mouseMove(label, QPoint(5, 5));
    // The nested panel is a container too and reports this move itself, without the tab control
    // reporting it as well.
    QTest::mouseMove(panel, QPoint(50, 50));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(panel_spy.count(), 1);

    // Column 20 lies left of the panel, which starts at 104, and of the label at 360.
    QTest::mouseMove(page, QPoint(20, 300));
    EXPECT_EQ(spy.count(), 1);

    QTest::mouseMove(tabs.tab_bar(), tabs.tab_bar()->tabRect(0).center());
    EXPECT_EQ(spy.count(), 2);
}

}  // namespace

}  // namespace ombrax
