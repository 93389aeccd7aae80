#pragma once

namespace ombrax {

// Ends the program at once: no further handler, timer tick or close handling runs.
// Seam: the test version throws instead, so that the call still never returns.
class ProgramEnd {
  public:
    virtual ~ProgramEnd() = default;
    [[noreturn]] virtual void end(int status) = 0;
};

class ProcessEnd final : public ProgramEnd {
  public:
    [[noreturn]] void end(int status) override;
};

}  // namespace ombrax
