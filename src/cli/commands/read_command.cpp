/*
 * Loads the board, takes one reading and prints it as a line in the scale of the global options.
 * run gets the session from run_on_board and passes it to read_once, which does the work.
 */
#include "cli/commands/read_command.h"

#include <CLI/CLI.hpp>

#include "cli/commands/board_command.h"
#include "cli/exit_status.h"
#include "cli/reading_lines.h"

namespace ombrax {

CLI::App& ReadCommand::add_to(CLI::App& app) {
    return *app.add_subcommand("read", "Read the temperature once");
}

int ReadCommand::run(const GlobalOptions& global, CliSystem& system) {
    return run_on_board(global, system, [&](BoardSession& board, RunControl& clock, std::ostream&) {
        return read_once(board, clock, system.out, global.scale);
    });
}

int read_once(BoardSession& board, RunControl& clock, std::ostream& out,
              const TemperatureScale& scale) {
    return with_started_board(board, clock, [&] {
        // A stop during this read ends the command as interrupted, where `log` and `watch` take it
        // as a normal end.
        const OnStopScope interruptible(clock, RunControl::OnStop::end_interrupted);
        out << reading_lines::reading_text(board.read(), scale) << '\n';
        return kExitOk;  // written out, and checked, when the program ends
    });
}

}  // namespace ombrax
