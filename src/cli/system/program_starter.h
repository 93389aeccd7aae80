#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ombrax {

// Starts the user's own programs (an alarm's command) beside the run, never waiting for them.
// Seam: the tests record what would start.
class ProgramStarter {
  public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    virtual ~ProgramStarter() = default;

    // Starts the program `words` names (words[0], looked for on the PATH when it names no
    // folder) with the other words as its arguments, no shell between, and `added` in its
    // environment beside the program's own. Its standard input is the null device and its
    // output goes to standard error, never into what the run prints. Empty when it started;
    // otherwise why not, in the system's words.
    virtual std::string start(const std::vector<std::string>& words, const Environment& added) = 0;

    // How many of those started are still running (those that ended are let go).
    virtual int still_running() = 0;
};

std::unique_ptr<ProgramStarter> make_program_starter();

}  // namespace ombrax
