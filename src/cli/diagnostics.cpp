/*
 * Adds and strips the prefix that marks a line as the program's own.
 */
#include "cli/diagnostics.h"

namespace ombrax {

namespace {

constexpr std::string_view kSeparator = ": ";

}  // namespace

std::string program_line(std::string_view text) {
    std::string line;
    line.reserve(kProgramName.size() + kSeparator.size() + text.size() + 1);
    line.append(kProgramName).append(kSeparator).append(text).push_back('\n');
    return line;
}

// The result is a view into the caller's text, which must outlive it.
std::string_view without_program_name(std::string_view line) {
    // Name and separator must both match: "ombrax-cli2: x" comes back whole.
    if (line.starts_with(kProgramName) &&
        line.substr(kProgramName.size()).starts_with(kSeparator)) {
        line.remove_prefix(kProgramName.size() + kSeparator.size());
    }
    return line;
}

void tell(std::ostream& err, std::string_view text) {
    // One write of the whole line.
    err << program_line(text) << std::flush;
}

}  // namespace ombrax
