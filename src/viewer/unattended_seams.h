#pragma once

#include <QString>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "controls/message_boxes.h"
#include "review/run_dates_dialog.h"

namespace ombrax {

// What the viewer says, on standard error rather than in a box nobody answers (--render, run by a
// script): "ombrax-view: The log cannot be shown. (line 1 is …)". Each message is kept too, so the
// caller can tell that one was said.
class StandardErrorMessages final : public MessageBoxes {
  public:
    explicit StandardErrorMessages(std::FILE* out = stderr) : out_(out) {}
    void show(const QString& text, MessageIcon icon, const QString& title = QString(),
              const QString& detail = QString()) override;
    std::size_t shown() const { return shown_; }

  private:
    std::FILE* out_;
    std::size_t shown_ = 0;
};

// The dates given on the command line answer the question, a date a run, the first of them for
// the first log that asks; when too few are left it is put to `otherwise` (the dialog, or with
// --render nobody: declined with a line that says what to give). Dates given here are not the
// user's answer in the window, so they are not remembered.
class GivenRunDates final : public RunDatesQuestion {
  public:
    GivenRunDates(std::vector<std::string> given, RunDatesQuestion* otherwise,
                  std::FILE* out = stderr)
        : given_(std::move(given)), otherwise_(otherwise), out_(out) {}
    std::optional<std::vector<std::string>> ask(const QString& log_name,
                                                const std::vector<std::string>& offered) override;
    bool answered_in_the_window() const override { return answered_in_the_window_; }
    // The dates no log took.
    std::size_t left_over() const { return given_.size(); }

  private:
    std::vector<std::string> given_;
    RunDatesQuestion* otherwise_;
    std::FILE* out_;
    bool answered_in_the_window_ = false;
};

}  // namespace ombrax
