#pragma once

#include "cli/cli_command.h"

namespace ombrax {

// The commands of ombrax-cli, one line each, in the order --help lists them.
CliCommands cli_command_table();

}  // namespace ombrax
