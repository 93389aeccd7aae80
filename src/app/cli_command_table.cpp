/*
 * Builds the command objects that main() hands to the parser. The returned table owns them, so
 * main() keeps it until the chosen command has run. A new command needs its header above and a
 * line in the function below.
 */
#include "app/cli_command_table.h"

#include <memory>

#include "cli/commands/export_command.h"
#include "cli/commands/list_command.h"
#include "cli/commands/log_command.h"
#include "cli/commands/read_command.h"
#include "cli/commands/stats_command.h"
#include "cli/commands/watch_command.h"
#include "cli/serve/serve_command.h"

namespace ombrax {

CliCommands cli_command_table() {
    CliCommands table;
    table.push_back(std::make_unique<ListCommand>());
    table.push_back(std::make_unique<ReadCommand>());
    table.push_back(std::make_unique<WatchCommand>());
    table.push_back(std::make_unique<LogCommand>());
    table.push_back(std::make_unique<ExportCommand>());
    table.push_back(std::make_unique<StatsCommand>());
    table.push_back(std::make_unique<ServeCommand>());
    return table;
}

}  // namespace ombrax
