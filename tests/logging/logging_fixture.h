/*
 * Drives logging through the main window as a user would: tests click its buttons, set the delay
 * text and send ticks by hand, then compare the log file and the labels. Time moves only through
 * at(), which sends no tick, so a test first sets the time and then calls tick(). SetUp must have
 * run before the helpers are used, since they reach into the started form.
 */
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <string>

#include "controls/app_timer.h"
#include "controls/graphical_check_box.h"
#include "controls/paced_label.h"
#include "logging/data_logging.h"
#include "tests/logging/log_test_files.h"
#include "tests/support/main_form_fixture.h"

namespace ombrax {

// A started main window on a fake board and a fake clock, with a fresh folder for log files.
class LoggingFixture : public MainFormFixture {
  protected:
    void SetUp() override {
        started_form();
        at(10, 0, 0);
        // Starting the form may leave answers queued, so they are dropped before the reading that
        // the tests expect is set.
        board.answers.clear();
        board.answer_words({0x0322});  // 25.062 degrees from here on
    }

    const LoggingState& state() const { return form->logging().state(); }

    // "Make New Log", answering the dialog with `path`.
    void make_log(const std::filesystem::path& path) {
        // The answer must be in place before the click, which handles the dialog before it
        // returns. The button is disabled while logging runs, so a second log needs untick() or a
        // stop first.
        file_dialog.answer = QString::fromStdString(path.string());
        controls().MakeLog_CMD->click();
    }
    void make_log() { make_log(log_path); }

    // Sends the timer's signal directly, without waiting for its interval or running the event
    // loop.
    void tick() { emit controls().Timer1->tick(); }
    void at(int hours, int minutes, int seconds, int milliseconds = 0) {
        clock.now = {hours, minutes, seconds, milliseconds};
    }
    void set_delay(const char* text) { controls().Text1->setText(QString::fromUtf8(text)); }
    void untick() { controls().Check3->click(); }

    std::string log() const { return file_bytes(log_path); }
    // The text as shown: "0" before the first entry of a fresh form, " 1" with a leading space
    // after it, and blank once logging stops.
    QString count() const { return controls().Label14->text(); }

    void expect_logging() const {
        const MainFormControls& c = controls();
        EXPECT_EQ(c.Check3->value(), GraphicalCheckBox::kTicked);
        EXPECT_TRUE(c.Check3->isEnabled());
        EXPECT_EQ(c.Check3->text(), "Logging to File");
        EXPECT_TRUE(c.Label8->isEnabled());
        EXPECT_TRUE(c.Label13->isEnabled());
        EXPECT_FALSE(c.MakeLog_CMD->isEnabled());
        EXPECT_TRUE(c.Timer1->enabled());
        EXPECT_EQ(c.Timer1->interval(), 5);
    }
    // Logging off: greyed, disabled switch; blank count; "Make New Log" enabled.
    void expect_stopped() const {
        const MainFormControls& c = controls();
        EXPECT_EQ(c.Check3->value(), GraphicalCheckBox::kGreyed);
        EXPECT_FALSE(c.Check3->isEnabled());
        EXPECT_EQ(c.Check3->text(), "Not Logging to File");
        EXPECT_EQ(c.Label14->text(), "");
        EXPECT_FALSE(c.Label8->isEnabled());
        EXPECT_FALSE(c.Label13->isEnabled());
        EXPECT_TRUE(c.MakeLog_CMD->isEnabled());
    }
    // The one message of a failed write.
    void expect_one_failure_message() const {
        // Ends this check early when there is no message, since the lines below index the first
        // one. The calling test still runs on.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "Error");
        EXPECT_EQ(boxes.shown[0].icon, MessageIcon::None);
        EXPECT_EQ(boxes.shown[0].text,
                  "There has been a problem writing to the log file.\r"
                  "This file may be locked by another application.");
    }

    TempFolder folder;
    // Built from `folder`, so it must be declared after it. A test may set another path before
    // make_log().
    std::filesystem::path log_path = folder / "log.xls";
};

}  // namespace ombrax
