#pragma once

#include <ostream>
#include <string_view>

namespace ombrax {

// The program's name, before every line it writes about itself on standard error.
inline constexpr std::string_view kProgramName = "ombrax-cli";

// Writes "ombrax-cli: <text>" on `err` as one whole line, flushed at once so that lines of
// several threads or a crash after it cannot cut it.
void tell(std::ostream& err, std::string_view text);

}  // namespace ombrax
