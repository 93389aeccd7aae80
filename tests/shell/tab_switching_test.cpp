/*
 * Switches the main form's tabs with mouse clicks and checks what each entry does to the board,
 * the timers and the graph. The fixture's fake board records requests and hands out scripted
 * answers in order, so a test can count the reads an entry makes and predict the text they
 * produce. Chart settings and points serve as markers that a reset would wipe out. The graph tests
 * wait for real timer ticks, so they depend on a running event loop.
 */
#include "shell/tab_switching.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include "controls/app_timer.h"
#include "controls/ribbon_toggle.h"
#include "controls/tab_control.h"
#include "graph/linear_gauge.h"
#include "graph/strip_chart.h"
#include "graph/temperature_graph.h"
#include "tests/support/main_form_fixture.h"

namespace ombrax {

namespace {

constexpr int kMain = TabSwitching::kMainTab;
constexpr int kReadWrite = TabSwitching::kReadWriteTab;
constexpr int kVisual = TabSwitching::kVisualDisplayTab;

class TabSwitchingTest : public MainFormFixture {
  protected:
    void SetUp() override {
        started_form();
        form->show_centred();
    }
    // The assertion ends only this helper when it fails; the calling test still runs on and
    // reports its own failures.
    void enter(int tab) {
        QTabBar* bar = controls().Main_Form_Tab->tab_bar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(tab).center());
        ASSERT_EQ(controls().Main_Form_Tab->current_index(), tab);
    }
    // Waits for real ticks of the graph timer; false when none comes.
    bool graph_ticks() {
        // A new spy for each call counts only ticks from now on, and the wait ends at the first
        // one or after 5 s.
        QSignalSpy ticks(controls().visual_timer, &AppTimer::tick);
        return ticks.wait(5000);
    }
    StripChart& chart() { return *controls().Strip2; }
};

// Each tab is entered twice, so the counts must hold for later visits as well as for the first.
TEST_F(TabSwitchingTest, EnteringEachTabMakesItsOwnRequests) {
    const struct {
        int tab;
        std::size_t requests;
    } entries[] = {{kReadWrite, 2}, {kVisual, 1},    {kMain, 0},
                   {kVisual, 1},    {kReadWrite, 2}, {kMain, 0}};
    for (const auto& entry : entries) {
        const auto before = board.requests.size();
        enter(entry.tab);
        EXPECT_EQ(board.requests.size() - before, entry.requests) << "tab " << entry.tab;
    }
}

TEST_F(TabSwitchingTest, ReadWriteShowsAFreshReadingInTheReadout) {
    // Answers left from start-up would otherwise be used up before the scripted ones.
    board.answers.clear();
    // The first read takes 0x2000 and removes it; the second takes 0x0010, which is 16 steps of
    // 1/32 degree, so 0.5, shown without its leading zero.
    board.answer_words({0x2000, 0x0010});
    enter(kReadWrite);
    EXPECT_EQ(controls().lblHexVal->text(), "2000");  // the first read's word
    EXPECT_EQ(controls().lblTemp->text(), ".5");      // the second read's temperature
}

TEST_F(TabSwitchingTest, ARunningGraphGoesOnBehindMainAndPausesBehindReadWrite) {
    const MainFormControls& c = controls();
    enter(kVisual);
    c.Command1->click();
    ASSERT_TRUE(graph_ticks());

    enter(kMain);
    EXPECT_TRUE(c.visual_timer->running());
    // Taken before waiting, so that a further tick behind the main tab must raise the count.
    const auto points = chart().point_count(0);
    ASSERT_TRUE(graph_ticks());
    EXPECT_GT(chart().point_count(0), points);

    enter(kReadWrite);
    EXPECT_FALSE(c.visual_timer->enabled());
    // Pausing disables the timer but keeps its interval, so enabling it again is enough to resume.
    EXPECT_EQ(c.visual_timer->interval(), 50);
    EXPECT_EQ(c.Command1->text(), "Stop");

    // A marker value: a reset would put the top back to 130.
    chart().set_y_top(99);
    const auto paused_points = chart().point_count(0);
    enter(kVisual);
    EXPECT_TRUE(c.visual_timer->running());
    // Resumed without a reset.
    EXPECT_EQ(chart().point_count(0), paused_points);
    EXPECT_EQ(chart().y_top(), 99.0);
    ASSERT_TRUE(graph_ticks());
}

TEST_F(TabSwitchingTest, AStoppedGraphIsEnabledOnEntryButDoesNotTick) {
    const MainFormControls& c = controls();
    enter(kVisual);
    c.Command1->click();
    c.Command1->click();  // Stop
    enter(kReadWrite);
    enter(kVisual);
    EXPECT_TRUE(c.visual_timer->enabled());
    // With interval 0 the timer can be enabled and still not run, which is how a stopped graph
    // stays still.
    EXPECT_EQ(c.visual_timer->interval(), 0);
    EXPECT_FALSE(c.visual_timer->running());
}

TEST_F(TabSwitchingTest, TheFirstEntryResetsTheChartAndEveryEntryUpdatesTheGauge) {
    const MainFormControls& c = controls();
    EXPECT_FALSE(form->tab_switching().graph_tab_visited());
    board.answers.clear();
    // 0x0322 is 802 steps of 1/32 degree, so 25.0625, shown with three decimals.
    board.answer_words({0x0322});
    enter(kVisual);
    EXPECT_FALSE(c.visual_timer->enabled());  // never started
    EXPECT_TRUE(form->tab_switching().graph_tab_visited());
    EXPECT_EQ(chart().y_top(), 130.0);
    EXPECT_EQ(chart().y_bottom(), -55.0);
    EXPECT_EQ(c.limits_gauge->caption(), " 25.062°C");

    // The changed top and the single point would both be lost in a second reset.
    chart().set_y_top(50);
    chart().add_point(0, 20);
    board.answers.clear();
    // 0x3EB0 is 16048, which lies 336 below 0x4000; as a negative number of 1/32 degree steps that
    // gives -10.5.
    board.answer_words({0x3EB0});
    enter(kMain);
    enter(kVisual);
    EXPECT_EQ(chart().y_top(), 50.0);  // no second reset
    EXPECT_EQ(chart().point_count(0), 1u);
    EXPECT_EQ(c.limits_gauge->caption(), "-10.5°C");
}

TEST_F(TabSwitchingTest, ContinuousReadingStopsOnEveryChangeAndReadWriteShowsItOff) {
    const MainFormControls& c = controls();
    for (int away : {kMain, kVisual}) {
        enter(kReadWrite);
        // The click toggles, so it turns reading on only because each round of the loop ends with
        // the toggle off.
        QTest::mouseClick(c.SSRibbon5, Qt::LeftButton);
        ASSERT_TRUE(c.Timer3->running());
        enter(away);
        EXPECT_FALSE(c.Timer3->enabled()) << "tab " << away;
        // The toggle and its label still say on, until "Read/Write" is entered again.
        EXPECT_TRUE(c.SSRibbon5->value());
        EXPECT_EQ(c.continuous_reading_label->text(), "Continuous Reading is On");
        enter(kReadWrite);
        EXPECT_FALSE(c.SSRibbon5->value());
        EXPECT_EQ(c.continuous_reading_label->text(), "Continuous Reading is Off");
        EXPECT_FALSE(c.Timer3->enabled());
    }
}

TEST_F(TabSwitchingTest, TheLoggingTimerIsNeverTouched) {
    const MainFormControls& c = controls();
    // The timer needs an interval above zero as well as being enabled, or it would not count as
    // running at the start.
    c.Timer1->set_interval(5);
    c.Timer1->set_enabled(true);
    for (int tab : {kReadWrite, kVisual, kMain, kVisual, kReadWrite}) {
        enter(tab);
        EXPECT_TRUE(c.Timer1->running()) << "tab " << tab;
    }
}

}  // namespace

}  // namespace ombrax
