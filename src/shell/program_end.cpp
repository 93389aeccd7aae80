#include "shell/program_end.h"

#include <cstdio>
#include <cstdlib>

namespace ombrax {

void ProcessEnd::end(int status) {
    // No unwinding, no destructors, no event loop: nothing of the program runs again.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace ombrax
