#pragma once

#include <ostream>

#include "cli/board_session.h"
#include "cli/cli_command.h"
#include "cli/run_control.h"
#include "common/temperature_scale.h"

namespace ombrax {

// `read`: one reading, as the window shows it.
class ReadCommand final : public CliCommand {
  public:
    CLI::App& add_to(CLI::App& app) override;
    int run(const GlobalOptions& global, CliSystem& system) override;
    bool prints() const override { return true; }
    bool reads_the_board() const override { return true; }
};

// Loads the board and prints one reading on `out`.
int read_once(BoardSession& board, RunControl& clock, std::ostream& out,
              const TemperatureScale& scale = {});

}  // namespace ombrax
