/*
 * Starts the program: parses the command line, runs the chosen command with the system services it
 * needs, and checks at the end that standard output took what was printed. Export, serve and list
 * branch off early, since they need no single open board; the remaining commands share one path
 * that builds a clock, a board, a session and a log file slot. make_board serves both that path
 * and serve, which calls it through a callback for a given port.
 */
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "board/board_ids.h"
#include "board/board_listing.h"
#include "board/host_usb_transport.h"
#include "board/simulated_board.h"
#include "board/usb_board.h"
#include "cli/board_session.h"
#include "cli/cli_commands.h"
#include "cli/cli_options.h"
#include "cli/line_counting_stream.h"
#include "cli/serve_command.h"
#include "cli/standard_output.h"
#include "cli/system_services.h"
#include "logging/log_file_slot.h"

using namespace ombrax;

namespace {

// The board is handed the address of `diagnostics`, so that stream must outlive it. Settings start
// from the environment; a script given on the command line replaces the environment's, while an
// empty one leaves it alone. The USB port is set from the argument even when that is empty.
std::unique_ptr<BoardLibrary> make_board(const CliOptions& options, const std::string& port,
                                         std::ostream& diagnostics) {
    if (options.board == CliOptions::BoardKind::sim) {
        SimulatedBoardOptions sim = SimulatedBoard::options_from_environment();
        if (!options.sim_script.empty()) {
            sim.script_path = options.sim_script;
        }
        sim.diagnostics = &diagnostics;
        return std::make_unique<SimulatedBoard>(std::move(sim));
    }
    UsbBoardOptions usb = UsbBoardOptions::from_environment();
    usb.port = port;
    usb.diagnostics = &diagnostics;
    return std::make_unique<UsbBoard>(make_host_usb_transport(), std::move(usb));
}

std::string usb_ids_from_environment() {
    const char* ids = std::getenv(kBoardIdsVariable);
    // getenv gives null for an unset variable, and a std::string must not be made from null.
    return ids != nullptr ? ids : "";
}

// The port paths of the boards on the bus; none when it cannot be listed.
std::vector<std::string> boards_on_the_bus(UsbTransport& usb) {
    std::string ids_error;
    const BoardIdTable table =
        BoardIdTable::with_user_entries(usb_ids_from_environment(), ids_error);
    UsbStatus status = UsbStatus::ok;
    std::vector<std::string> ports;
    for (const ListedBoard& board : list_boards(usb, table, status)) {
        ports.push_back(board.device.port_path());
    }
    return ports;
}

int serve(const CliOptions& options, const std::string& program_folder) {
    const std::unique_ptr<RunClock> clock = make_system_run_clock();
    const std::unique_ptr<UsbTransport> usb = make_host_usb_transport();
    // The callbacks hold references to `options` and `usb`, so they are valid only during this
    // call; run_serve returns before either goes away.
    ServeSystem system{
        *clock,
        [&](const std::string& port, std::ostream& diagnostics) {
            return make_board(options, port, diagnostics);
        },
        [&] { return boards_on_the_bus(*usb); },
        make_log_file_slot,
        program_folder,
        machine_name(),
    };
    return run_serve(options, system, std::cout, std::cerr);
}

int run(const CliOptions& options, const std::string& program_folder) {
    if (options.command == CliOptions::Command::export_workbook) {
        return run_export(options, std::cerr);
    }
    if (options.command == CliOptions::Command::serve) {
        return serve(options, program_folder);
    }
    if (options.command == CliOptions::Command::list) {
        // The simulated board gets a fixed line, so listing it opens no USB transport.
        if (options.board == CliOptions::BoardKind::sim) {
            std::cout << "sim  simulated board  running  ok\n";
            return kExitOk;
        }
        const std::unique_ptr<UsbTransport> usb = make_host_usb_transport();
        return run_list(*usb, usb_ids_from_environment(), options.port, std::cout, std::cerr);
    }

    // Before the board is touched, so that Ctrl+C during the firmware load ends the run cleanly.
    const std::unique_ptr<RunClock> clock = make_system_run_clock();
    // Declared before the board and the session because both are given it: locals are destroyed in
    // reverse order, so the session goes first, then the board, then this stream.
    LineCountingStream diagnostics(std::cerr);
    const std::unique_ptr<BoardLibrary> board = make_board(options, options.port, diagnostics);
    BoardSession session(*board, diagnostics, options.power_down, program_folder, options.firmware);
    const std::unique_ptr<LogFileSlot> log_file = make_log_file_slot();
    return run_board_command(options, session, *clock, *log_file, std::cout, diagnostics);
}

}  // namespace

int main(int argc, char** argv) {
    // Asked before anything else can open a file: on POSIX a new file takes the lowest free
    // descriptor, so a closed standard output could soon look open again.
    const bool output_was_closed = standard_output_was_closed();
    use_utf8_console();
    const ParsedCommandLine parsed = parse_command_line(argc, argv, std::cout, std::cerr);
    int status = parsed.exit_status;
    // Help and the version, and every command but log, print on standard output.
    bool prints = status == kExitOk;
    // Without options the parser's own status stands: help leaves it at kExitOk and counts as
    // printing, a usage error does not. Export is left out along with log, as run_export is given
    // only standard error.
    if (parsed.options) {
        prints = parsed.options->command != CliOptions::Command::log &&
                 parsed.options->command != CliOptions::Command::export_workbook;
        // argc may be 0, and argv[0] is then null.
        status = run(*parsed.options, executable_folder(argc > 0 ? argv[0] : ""));
    }
    // Whatever went to standard output must have arrived: a reading lost there is a failure.
    return finish_standard_output(status, output_was_closed, prints, std::cerr);
}
