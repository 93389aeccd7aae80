#pragma once

#include <memory>

namespace ombrax {

// While it lives, a program of ours is running, as the Windows setup program and its
// uninstaller ask before they touch the program folder (a named mutex of the session; the name
// is in packaging/windows/ombrax-eval.nsi.in too). Nothing on other systems.
class RunningMark {
  public:
    RunningMark();

  private:
    struct Release {
        void operator()(void* handle) const;
    };
    std::unique_ptr<void, Release> handle_;
};

}  // namespace ombrax
