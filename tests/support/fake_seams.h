#pragma once

#include "common/clock.h"
#include "shell/program_end.h"
#include "tests/support/fake_board.h"
#include "tests/support/fake_dialogs.h"

namespace ombrax {

class FakeClock final : public Clock {
  public:
    TimeOfDay now;
    TimeOfDay time_of_day() const override { return now; }
};

// Ending the program unwinds to the test instead of leaving the process.
class ThrowingProgramEnd final : public ProgramEnd {
  public:
    [[noreturn]] void end(int status) override { throw ProgramEnded{status, {}}; }
};

}  // namespace ombrax
