/*
 * Checks how the tab control lays out its pages, which page it shows and when it reports a change.
 * The fixture builds and shows a fresh control with three tabs for each test. A click on another
 * tab switches the page first and then reports the index of the tab left behind; a change from
 * code switches the page without a report.
 */
#include "controls/tab_control.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <vector>

namespace ombrax {

namespace {

class TabControlTest : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* caption : {"Main", "Read/Write", "Visual Display"}) {
            tabs.add_tab(QString::fromLatin1(caption));
        }
        tabs.resize(601, 369);
        // Needed by the visibility checks: Qt calls no page visible while its window is hidden.
        tabs.show();
    }

    void click_tab(int index) {
        QTest::mouseClick(tabs.tab_bar(), Qt::LeftButton, Qt::NoModifier,
                          tabs.tab_bar()->tabRect(index).center());
    }

    void expect_only_page_shown(int index) {
        for (int i = 0; i < tabs.count(); ++i) {
            EXPECT_EQ(tabs.page(i)->isVisible(), i == index) << "page " << i;
        }
    }

    TabControl tabs;
};

TEST_F(TabControlTest, OpensOnTheFirstTabWithFullSizePagesUnderTheStrip) {
    EXPECT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.current_index(), 0);
    expect_only_page_shown(0);
    for (int i = 0; i < tabs.count(); ++i) {
        EXPECT_EQ(tabs.page(i)->geometry(), tabs.rect()) << "page " << i;
        // The strip lies over every page, so the tabs stay clickable.
        EXPECT_EQ(tabs.childAt(tabs.tab_bar()->tabRect(i).center()), tabs.tab_bar());
    }
    // Indexes 0 to 2 exist, so 3 is the first one past the end and gives null.
    EXPECT_EQ(tabs.page(3), nullptr);
}

TEST_F(TabControlTest, TabsShareTheWidthEqually) {
    for (int i = 0; i < tabs.count(); ++i) {
        // The integer division gives 200 with one pixel left over, so widths of 200 and 201 both
        // pass.
        EXPECT_NEAR(tabs.tab_bar()->tabRect(i).width(), 601 / 3, 1) << "tab " << i;
    }
}

TEST_F(TabControlTest, UserClickReportsThePreviousTabAfterTheChange) {
    std::vector<int> previous_indexes;
    QObject::connect(&tabs, &TabControl::tab_clicked, [&](int previous) {
        previous_indexes.push_back(previous);
        // Checked inside the handler, to show that index and page have already changed when the
        // signal arrives.
        EXPECT_EQ(tabs.current_index(), 2);
        expect_only_page_shown(2);
    });

    click_tab(2);

    EXPECT_EQ(previous_indexes, std::vector<int>{0});
}

TEST_F(TabControlTest, ClickOnTheCurrentTabReportsNothing) {
    QSignalSpy spy(&tabs, &TabControl::tab_clicked);
    click_tab(0);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(TabControlTest, ChangeFromCodeIsSilentAndLaterClicksReportIt) {
    QSignalSpy spy(&tabs, &TabControl::tab_clicked);

    tabs.set_current_index(1);
    EXPECT_EQ(spy.count(), 0);
    expect_only_page_shown(1);

    click_tab(2);
    ASSERT_EQ(spy.count(), 1);
    // The click reports 1, the tab set from code, and not 0, the last one the user had seen
    // selected by default.
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
}

}  // namespace

}  // namespace ombrax
