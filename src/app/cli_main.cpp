// ombrax-cli: its table of commands (cli_command_table.cpp) on the system's own parts at its seams.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/cli_command_table.h"
#include "board/board_ids.h"
#include "board/host_usb_transport.h"
#include "board/simulated_board.h"
#include "board/usb_board.h"
#include "cli/command_line.h"
#include "cli/system/program_starter.h"
#include "cli/system/standard_output.h"
#include "cli/system/system_services.h"
#include "common/path_text.h"
#include "common/running_mark.h"
#include "logging/log_file_slot.h"

using namespace ombrax;

namespace {

// Makes the board for one port; main() hands this function to the commands through CliSystem. The
// board keeps the address of `diagnostics`, so that stream must outlive it.
std::unique_ptr<BoardLibrary> make_board(const GlobalOptions& options, const std::string& port,
                                         std::ostream& diagnostics) {
    if (options.board == GlobalOptions::BoardKind::sim) {
        // A board of the lab named by its port, or the one simulated board.
        SimulatedBoardOptions sim = SimulatedBoard::options_from_environment(port);
        // A script named on the command line replaces whatever script path the environment's
        // options held.
        if (!options.sim_script.empty()) {
            sim.script_path = SimulatedBoard::script_of(path_of_text(options.sim_script), port);
        }
        sim.diagnostics = &diagnostics;
        return std::make_unique<SimulatedBoard>(std::move(sim));
    }
    UsbBoardOptions usb = UsbBoardOptions::from_environment();
    usb.port = port;
    usb.diagnostics = &diagnostics;
    return std::make_unique<UsbBoard>(make_host_usb_transport(), std::move(usb));
}

}  // namespace

int main(int argc, char** argv) {
    const RunningMark running;
    const bool output_was_closed = standard_output_was_closed();
    use_unicode_console();
    take_write_signals_as_errors();
    const CliCommands table = cli_command_table();
    std::vector<std::string> words = command_line_words(argc, argv);
    // The parser takes an argv-like array, so this one points into the strings of `words`, which
    // must not change or go away while it is in use. As in argv, a null ends the array and is not
    // counted: three words make four pointers and a count of 3.
    std::vector<char*> word_pointers;
    word_pointers.reserve(words.size() + 1);
    for (std::string& word : words) {
        word_pointers.push_back(word.data());
    }
    word_pointers.push_back(nullptr);
    const ParsedCommandLine parsed = parse_command_line(table, static_cast<int>(words.size()),
                                                        word_pointers.data(), std::cout, std::cerr);
    // Without a command to run, the parser's own status stands, and output is expected only if
    // that status is kExitOk.
    int status = parsed.exit_status;
    bool prints = status == kExitOk;  // help and the version
    if (parsed.command != nullptr) {
        // getenv gives null for a variable that is not set; it is passed on below as empty text.
        const char* ids = std::getenv(kBoardIdsVariable);
        CliSystem system{
            std::cout,
            std::cerr,
            executable_folder(words.empty() ? std::string() : words.front()),
            ids != nullptr ? ids : "",
            machine_name(),
            make_system_run_control,
            make_host_usb_transport,
            make_board,
            make_log_file_slot,
            make_program_starter,
            standard_error_is_terminal(),
            use_time_zone,
        };
        // The command itself says whether it prints, which replaces the guess made from the
        // parser's status.
        prints = parsed.command->prints();
        status = parsed.command->run(parsed.global, system);
    }
    // Whatever went to standard output must have arrived: a reading lost there is a failure.
    return finish_standard_output(status, output_was_closed, prints, std::cerr);
}
