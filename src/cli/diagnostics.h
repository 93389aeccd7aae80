#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace ombrax {

// The program's name, before every line it writes about itself on standard error.
inline constexpr std::string_view kProgramName = "ombrax-cli";

// "ombrax-cli: <text>" and the line's end: a line of the program's own, for a sink that takes
// whole lines (the lines that serve's threads share).
std::string program_line(std::string_view text);

// The same text without the program's name, when it has one ("ombrax-cli: x" -> "x").
std::string_view without_program_name(std::string_view line);

// Writes "ombrax-cli: <text>" on `err` as one whole line, flushed at once so that lines of
// several threads or a crash after it cannot cut it.
void tell(std::ostream& err, std::string_view text);

}  // namespace ombrax
