#pragma once

#include <iosfwd>

#include "cli/cli_command.h"
#include "cli/exit_status.h"
#include "cli/global_options.h"

namespace ombrax {

struct ParsedCommandLine {
    GlobalOptions global;
    CliCommand* command = nullptr;  // none: nothing to run (help, version, or an error)
    int exit_status = kExitOk;
};

// Parses the arguments in the usual GNU style: the global options, then one of `commands` with
// its own options (the global ones may follow it too). Help and the version go to `out`; an
// error goes to `err` as one line with the hint to --help, with kExitUsage. The chosen command
// holds its options once this returns.
ParsedCommandLine parse_command_line(const CliCommands& commands, int argc, const char* const* argv,
                                     std::ostream& out, std::ostream& err);

}  // namespace ombrax
