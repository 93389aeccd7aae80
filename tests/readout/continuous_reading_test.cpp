/*
 * Drives the continuous reading switch, its timer and the conversion mode buttons through a
 * started form and a scripted board. Real mouse clicks change the controls, the board hands out
 * queued answer words and records each request, and the tests compare labels and request counts
 * before and after. A tick is mostly emitted by hand, so only one test waits for real time.
 */
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include "controls/app_timer.h"
#include "controls/ribbon_toggle.h"
#include "controls/tab_control.h"
#include "tests/support/main_form_fixture.h"

namespace ombrax {

namespace {

class ContinuousReadingTest : public MainFormFixture {
  protected:
    // Start-up makes reads of its own, so the tests take their request count after this and check
    // only the difference.
    void SetUp() override {
        started_form();
        form->show_centred();
        TabControl* tabs = controls().Main_Form_Tab;
        // The page has to be current for its controls to be visible and take the clicks that
        // follow.
        QTest::mouseClick(tabs->tab_bar(), Qt::LeftButton, Qt::NoModifier,
                          tabs->tab_bar()->tabRect(1).center());
    }
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
};

TEST_F(ContinuousReadingTest, ToggleSwitchesTheOneSecondTimerWithoutReading) {
    const MainFormControls& c = controls();
    const auto reads = board.requests.size();
    click(c.SSRibbon5);
    EXPECT_TRUE(c.SSRibbon5->value());
    EXPECT_TRUE(c.Timer3->enabled());
    EXPECT_EQ(c.Timer3->interval(), 1000);
    EXPECT_EQ(c.continuous_reading_label->text(), "Continuous Reading is On");
    EXPECT_EQ(board.requests.size(), reads);  // the first refresh comes with the first tick

    click(c.SSRibbon5);
    EXPECT_FALSE(c.Timer3->enabled());
    EXPECT_EQ(c.Timer3->interval(), 1000);
    EXPECT_EQ(c.continuous_reading_label->text(), "Continuous Reading is Off");
    EXPECT_EQ(board.requests.size(), reads);
}

// The first word of a tick goes to the register labels and the second to the temperature: 0x0010
// is 16, and 16 / 32 gives .5.
TEST_F(ContinuousReadingTest, EachTickReadsTwiceAndRefreshes) {
    const MainFormControls& c = controls();
    click(c.SSRibbon5);
    // Answers still queued would be handed out before the two words meant for this tick.
    board.answers.clear();
    board.answer_words({0x2000, 0x0010});
    const auto reads = board.requests.size();
    emit c.Timer3->tick();
    EXPECT_EQ(board.requests.size(), reads + 2);
    EXPECT_EQ(c.lblHexVal->text(), "2000");
    EXPECT_EQ(c.lblTemp->text(), ".5");
}

TEST_F(ContinuousReadingTest, TheFirstRefreshComesWithTheTimerAboutASecondLater) {
    const MainFormControls& c = controls();
    board.answers.clear();
    board.answer_words({0x2000, 0x0010});
    // The spy is attached before the click, so the tick counts from the moment the timer is
    // switched on.
    QSignalSpy ticks(c.Timer3, &AppTimer::tick);
    click(c.SSRibbon5);
    EXPECT_EQ(c.lblHexVal->text(), "322");  // nothing new yet
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_EQ(c.lblHexVal->text(), "2000");
    EXPECT_EQ(c.lblTemp->text(), ".5");

    click(c.SSRibbon5);  // off: the refresh stops at once and the readout keeps its values
    EXPECT_FALSE(c.Timer3->running());
    EXPECT_EQ(c.lblHexVal->text(), "2000");
}

TEST_F(ContinuousReadingTest, ModeChoiceReadsNothingAndTravelsWithTheNextReads) {
    const MainFormControls& c = controls();
    click(c.SSRibbon5);
    const auto reads = board.requests.size();
    click(c.optOneShot);
    EXPECT_EQ(form->conversion_mode().value, -1);
    EXPECT_FALSE(c.optContinuous->isChecked());
    EXPECT_EQ(board.requests.size(), reads);
    emit c.Timer3->tick();
    // An assertion that stops the test, because the next lines index the two new requests.
    ASSERT_EQ(board.requests.size(), reads + 2);
    // The form holds one-shot as -1, but each request carries it as 1; continuous is 0 in both.
    EXPECT_EQ(board.requests[reads].value, 1);
    EXPECT_EQ(board.requests[reads + 1].value, 1);

    click(c.optContinuous);
    EXPECT_EQ(form->conversion_mode().value, 0);
    form->comms().read_temperature();
    EXPECT_EQ(board.requests.back().value, 0);
}

}  // namespace

}  // namespace ombrax
