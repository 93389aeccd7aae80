/*
 * Prints one line for each board found, or a single fixed line for the simulated board. The work
 * on real boards is in list_boards_on, which takes its transport, ids and streams as arguments and
 * so depends on no CliSystem.
 */
#include "cli/commands/list_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <vector>

#include "board/board_ids.h"
#include "board/board_listing.h"
#include "cli/commands/board_command.h"
#include "cli/diagnostics.h"
#include "cli/exit_status.h"

namespace ombrax {

CLI::App& ListCommand::add_to(CLI::App& app) {
    return *app.add_subcommand("list", "List the boards on the USB bus, one a line");
}

int ListCommand::run(const GlobalOptions& global, CliSystem& system) {
    // Returns before make_usb, so listing the simulated board never opens the USB side.
    if (global.board == GlobalOptions::BoardKind::sim) {
        // The one simulated board, or the one of the lab named by --port.
        system.out << board_name_of(global) << "  simulated board  running  ok\n";
        return kExitOk;
    }
    const std::unique_ptr<UsbTransport> usb = system.make_usb();
    return list_boards_on(*usb, system.user_board_ids, global.port(), system.out, system.err);
}

int list_boards_on(UsbTransport& transport, const std::string& user_ids, const std::string& port,
                   std::ostream& out, std::ostream& err) {
    std::string ids_error;
    const BoardIdTable table = BoardIdTable::with_user_entries(user_ids, ids_error);
    // A mistake in the user's ids ends the command before the bus is looked at.
    if (!ids_error.empty()) {
        err << "usb board: " << ids_error << '\n';
        return kExitBoardFailure;
    }
    UsbStatus status = UsbStatus::ok;
    std::vector<ListedBoard> boards = list_boards(transport, table, status);
    if (status != UsbStatus::ok) {
        err << "usb board: cannot list the USB devices: " << describe(status) << '\n';
        return kExitBoardFailure;
    }
    if (!port.empty()) {
        // Filtering comes after the status check, so a failed listing is not mistaken for a
        // missing port.
        std::erase_if(boards, [&](const ListedBoard& board) {
            return board.device.port_path() != port;  // the whole path: 1-1 is not 1-10
        });
        if (boards.empty()) {
            tell(err,
                 "no board at port " + port + " (looked for the ids " + table.describe() + ")");
            return kExitBoardFailure;
        }
    }
    for (const ListedBoard& board : boards) {
        out << board.line() << '\n';
    }
    // An empty bus is a valid answer and still gives kExitOk, with a note on `err`; only a port
    // asked for by name and not found is a failure.
    if (boards.empty()) {
        tell(err, "no board found (looked for the ids " + table.describe() + ")");
    }
    return kExitOk;
}

}  // namespace ombrax
