#pragma once

#include <ostream>
#include <string>

#include "board/usb_transport.h"
#include "cli/cli_command.h"

namespace ombrax {

// `list`: the boards on the USB bus, one a line.
class ListCommand final : public CliCommand {
  public:
    CLI::App& add_to(CLI::App& app) override;
    int run(const GlobalOptions& global, CliSystem& system) override;
    bool prints() const override { return true; }
    bool shows_temperatures() const override { return false; }
};

// The boards on the bus, one a line; with `port`, the board at that port only. `user_ids` as
// OMBRIX_USB_IDS holds them.
int list_boards_on(UsbTransport& transport, const std::string& user_ids, const std::string& port,
                   std::ostream& out, std::ostream& err);

}  // namespace ombrax
