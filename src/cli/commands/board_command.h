#pragma once

#include <functional>
#include <ostream>

#include "cli/board_session.h"
#include "cli/cli_command.h"
#include "cli/global_options.h"
#include "cli/line_counting_stream.h"
#include "cli/run_control.h"

namespace ombrax {

// What a command that reads the board runs on: the session of the board the global options
// name, the system's clocks, and the board's diagnostics stream (on standard error), where the
// command's own lines go too.
using BoardWork =
    std::function<int(BoardSession& board, RunControl& clock, LineCountingStream& err)>;

// Makes the clocks first, so that a stop during the firmware load ends the run cleanly, then
// the board and its session, and runs `work` on them.
int run_on_board(const GlobalOptions& global, CliSystem& system, const BoardWork& work);

// The board's name for an alarm's command: its port, or "sim".
std::string board_name_of(const GlobalOptions& global);

}  // namespace ombrax
