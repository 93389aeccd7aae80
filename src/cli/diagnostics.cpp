#include "cli/diagnostics.h"

#include <string>

namespace ombrax {

void tell(std::ostream& err, std::string_view text) {
    // One write of the whole line.
    std::string line;
    line.reserve(kProgramName.size() + 2 + text.size() + 1);
    line.append(kProgramName).append(": ").append(text).push_back('\n');
    err << line << std::flush;
}

}  // namespace ombrax
