/*
 * Sets up what a board command needs, runs the command's work on it and passes on the status that
 * the work returns.
 */
#include "cli/commands/board_command.h"

#include <memory>

#include "cli/line_counting_stream.h"

namespace ombrax {

int run_on_board(const GlobalOptions& global, CliSystem& system, const BoardWork& work) {
    const std::unique_ptr<RunControl> clock = system.make_clock();
    LineCountingStream diagnostics(system.err);
    const std::unique_ptr<BoardLibrary> board =
        system.make_board(global, global.port(), diagnostics);
    // Built last from the board and the stream, so it is destroyed before either of them when the
    // work returns or throws.
    BoardSession session(*board, diagnostics, global.power_down, system.program_folder,
                         global.firmware);
    return work(session, *clock, diagnostics);
}

std::string board_name_of(const GlobalOptions& global) {
    if (global.board == GlobalOptions::BoardKind::sim) {
        return global.port().empty() ? std::string("sim") : global.port();
    }
    return global.port().empty() ? std::string("usb") : global.port();
}

}  // namespace ombrax
