#pragma once

#include "board/board_failure.h"

namespace ombrax {

class MessageBoxes;
class ProgramEnd;
class TimerGroup;

// A board failure is fatal: every timer stops for good, the user sees the message with the
// critical icon, and the program ends once the box is closed. Stopping the timers first means
// that no tick can run inside the box's modal loop, so the user sees exactly one message.
class FatalBoardFailure final : public BoardFailureHandler {
  public:
    FatalBoardFailure(TimerGroup& timers, MessageBoxes& boxes, ProgramEnd& end)
        : timers_(timers), boxes_(boxes), end_(end) {}

    [[noreturn]] void board_failed(const std::string& message) override;
    // The same with `detail` under the message (what the user can do about it).
    [[noreturn]] void board_failed(const std::string& message, const std::string& detail);

  private:
    TimerGroup& timers_;
    MessageBoxes& boxes_;
    ProgramEnd& end_;
    bool failing_ = false;
};

}  // namespace ombrax
