/*
 * Drives the main form's start-up against a scripted board and checks what the controls, message
 * boxes and timers show afterwards. The download result and the queued answers are set before the
 * form loads, because loading uses them: a download first, then two reads. A failure at either
 * stage shows one message and leaves by throwing ProgramEnded, which the tests catch in place of a
 * real exit. Later tests start from a form already started and exercise the power switch and a
 * read that fails while timers run.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include "board/board_hints.h"
#include "board/usb_comms.h"
#include "controls/app_timer.h"
#include "controls/circle_shape.h"
#include "controls/tab_control.h"
#include "graph/strip_chart.h"
#include "tests/support/main_form_fixture.h"

namespace ombrax {

namespace {

// The two states of the indicators: Shape2 tells whether the firmware download succeeded, Shape1
// whether the power lines are on.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

using StartUp = MainFormFixture;

// The two words differ so that each label shows which read it came from. 0x0322 is 802, or
// 1100100010 in binary, padded to 14 digits. 0x0326 is 806, and 806 / 32 = 25.1875, shown as
// 25.188; the first word would have given 25.0625.
TEST_F(StartUp, DownloadsTheFirmwareThenMakesExactlyTwoReads) {
    board.download_result = 0;  // zero is success
    MainForm& window = started_form(0x0322, 0x0326);
    ASSERT_EQ(board.loaded_paths.size(), 1u);
    EXPECT_EQ(board.loaded_paths[0],
              std::string("/opt/ombrax") + UsbComms::kPathSeparator + "OmbrixFW.hex");
    EXPECT_EQ(board.requests.size(), 2u);

    const MainFormControls& c = controls();
    EXPECT_EQ(c.Shape2->back_color(), kGreen);
    EXPECT_EQ(c.Shape1->fill_color(), kGreen);
    EXPECT_EQ(c.cmdPower->text(), "Parallel Port Power Lines On");
    // Digits, hexadecimal and decimal from the first read; temperature from the second.
    EXPECT_EQ(bit_digits(), "00001100100010");
    EXPECT_EQ(c.lblHexVal->text(), "322");
    EXPECT_EQ(c.lblDecVal->text(), "802");
    EXPECT_EQ(c.lblTemp->text(), "25.188");
    EXPECT_EQ(c.Main_Form_Tab->current_index(), 0);
    EXPECT_EQ(window.average_length(), 25);
    EXPECT_EQ(window.conversion_mode().value, 0);
    // None of the timers may run yet, or a tick could add a read to the two counted above.
    for (const AppTimer* timer : {c.Timer1, c.Timer3, c.visual_timer}) {
        EXPECT_FALSE(timer->enabled()) << timer->objectName().toStdString();
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(window.isVisible());  // shown only after start-up
}

// Counts the paints of the window it watches.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        // Returning false lets the event go on to the window, so counting does not stop it from
        // painting.
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TEST_F(StartUp, TheShownWindowBuildsLoggingAndTheGraphOnlyOnceItsFirstFrameIsPainted) {
    board.answer_words({0x0322, 0x0326});
    MainForm& window = make_bare_form();
    EXPECT_EQ(controls().Strip2, nullptr);
    EXPECT_EQ(controls().Text1, nullptr);
    PaintCounter counter;
    window.installEventFilter(&counter);
    // Stays -1 if the signal never comes, which the check for at least one paint then catches.
    int paints_before_the_rest = -1;
    // The count is taken inside the slot, at the moment of the signal; read after the wait, it
    // could include later paints and prove nothing about the order.
    QObject::connect(&window, &MainForm::started, &window,
                     [&] { paints_before_the_rest = counter.paints; });
    QSignalSpy started(&window, &MainForm::started);

    window.start();
    // The signal may already have come during start(), and wait() only sees a further one, so the
    // count is looked at first.
    ASSERT_TRUE(started.count() == 1 || started.wait(5000));
    EXPECT_GE(paints_before_the_rest, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(board.requests.size(), 2u);
    const MainFormControls& c = controls();
    EXPECT_EQ(c.lblTemp->text(), "25.188");
    ASSERT_NE(c.Text1, nullptr);
    EXPECT_TRUE(c.Text1->isVisibleTo(c.Main_Form_Tab->page(1)));
    ASSERT_NE(c.Strip2, nullptr);
    EXPECT_TRUE(c.Strip2->isVisibleTo(c.Main_Form_Tab->page(2)));
    // Laid out on its page but not on screen, since the first tab is still the current one.
    EXPECT_FALSE(c.Strip2->isVisible());
    // The tab works from the first click on: entering it reads the board for the gauge.
    board.answer_words({0x0322});
    QTest::mouseClick(c.Main_Form_Tab->tab_bar(), Qt::LeftButton, Qt::NoModifier,
                      c.Main_Form_Tab->tab_bar()->tabRect(2).center());
    EXPECT_TRUE(c.Strip2->isVisible());
    EXPECT_EQ(board.requests.size(), 3u);
    EXPECT_EQ(started.count(), 1);
}

TEST_F(StartUp, FailedFirmwareDownloadShowsOneMessageAndEndsWithoutAWindowOrARead) {
    board.download_result = -1;
    MainForm& window = make_form();
    // Caught by hand because the exit status is checked too: it must not be zero.
    try {
        window.load();
        FAIL() << "start-up went on after a failed download";
    } catch (const ProgramEnded& ended) {
        EXPECT_NE(ended.status, 0);
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Firmware failed to download-Check USB connections");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Critical);
    EXPECT_EQ(boxes.shown[0].title, "Ombrax Evaluation Software");
    EXPECT_TRUE(board.requests.empty());
    EXPECT_EQ(controls().Shape2->back_color(), kRed);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.timers().halted());
}

// A board that is not there, or that has no usable driver: the same message, and under it what
// the user can do; any other cause adds nothing.
TEST_F(StartUp, AFailedDownloadSaysUnderItsMessageWhatToDoForAMissingBoardOrDriver) {
    for (const auto& [fault, advice] :
         {std::pair{BoardFault::absent, std::string("plug it in")},
          std::pair{BoardFault::access, std::string(board_access_hint())},
          std::pair{BoardFault::firmware, std::string()}}) {
        // Cleared each round, so the count of one below belongs to this fault alone.
        boxes.shown.clear();
        board.download_result = -1;
        board.fault = fault;
        EXPECT_THROW(make_form().load(), ProgramEnded);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Firmware failed to download-Check USB connections");
        const std::string detail = boxes.shown[0].detail.toStdString();
        if (advice.empty()) {
            EXPECT_TRUE(detail.empty()) << detail;
        } else {
            EXPECT_NE(detail.find(advice), std::string::npos) << detail;
        }
    }
}

TEST_F(StartUp, FailedFirstReadEndsWithTheCommunicationMessage) {
    board.answer_failure(-1);
    EXPECT_THROW(make_form().load(), ProgramEnded);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Communication failure - Check USB connections");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Critical);
    // The first read's failure ends start-up, so the second is never requested.
    EXPECT_EQ(board.requests.size(), 1u);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(StartUp, PowerSwitchTurnsOnWithAReadingAndOffWithout) {
    started_form();
    const MainFormControls& c = controls();
    // Start-up has already made its own reads, so the switch is measured from here: off adds none,
    // on adds two.
    const auto reads = board.requests.size();
    form->cmdPower_click();
    EXPECT_EQ(c.Shape1->fill_color(), kRed);
    EXPECT_EQ(c.cmdPower->text(), "Parallel Port Power Lines Off");
    EXPECT_EQ(board.requests.size(), reads);
    form->cmdPower_click();
    EXPECT_EQ(c.Shape1->fill_color(), kGreen);
    EXPECT_EQ(c.cmdPower->text(), "Parallel Port Power Lines On");
    EXPECT_EQ(board.requests.size(), reads + 2);
}

TEST_F(StartUp, AFailureWhileRunningShowsOneMessageAndStopsEveryTimerForGood) {
    started_form();
    const MainFormControls& c = controls();
    // Two timers are set going first, otherwise finding them stopped after the failure would show
    // nothing.
    c.visual_timer->set_enabled(true);
    c.Timer3->set_interval(1000);
    c.Timer3->set_enabled(true);
    // Drops answers still queued, so that the failure is what the next read gets.
    board.answers.clear();
    board.answer_failure();
    EXPECT_THROW(form->comms().read_temperature(), ProgramEnded);
    EXPECT_TRUE(form->timers().halted());
    EXPECT_FALSE(c.Timer3->running());
    EXPECT_FALSE(c.visual_timer->running());
    // Whatever tries to read next (a tick still queued) fails without a second message.
    EXPECT_THROW(form->comms().read_temperature(), ProgramEnded);
    // Two reads threw, but only the first one showed a box.
    EXPECT_EQ(boxes.shown.size(), 1u);
}

}  // namespace

}  // namespace ombrax
