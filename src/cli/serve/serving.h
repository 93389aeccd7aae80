#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "board/board_library.h"
#include "cli/global_options.h"
#include "cli/run_control.h"
#include "cli/serve/serve_options.h"
#include "cli/system/program_starter.h"
#include "logging/log_file_slot.h"

namespace ombrax {

// What `serve` takes from the world outside.
struct ServeSystem {
    // The system's clocks; their wait ends when the user asks the program to stop.
    RunControl& clock;
    // Makes the board at a port path ("" for the simulated board), writing its diagnostics to
    // the stream given.
    std::function<std::unique_ptr<BoardLibrary>(const std::string& port, std::ostream& diagnostics)>
        make_board;
    // The port paths of the boards on the bus now, for taking up boards as they are plugged in.
    std::function<std::vector<std::string>()> find_boards;
    std::function<std::unique_ptr<LogFileSlot>()> make_log_file;
    // Starts the alarms' command, one starter a board.
    std::function<std::unique_ptr<ProgramStarter>()> make_programs;
    std::string program_folder;
    std::string machine_name;  // the MQTT topics' host level, unless one is given
};

// Reads every board on its own schedule and serves the readings to Prometheus, and publishes
// them over MQTT, until a stop is asked for. Prints the address it listens on to `out` as one
// line. Returns the exit status; `err` gets the boards' and the broker's changes of state and
// the cause of a failure.
int run_serve(const GlobalOptions& global, const ServeOptions& options, ServeSystem& system,
              std::ostream& out, std::ostream& err);

// The log file of the board `board_name`: the name given when one named board is served, else
// that name with "-" and the board's name before its ending ("lab.csv" -> "lab-1-2.4.csv").
std::string served_log_path(const std::string& given, const std::string& board_name,
                            bool one_named_board);

// False in a build without serve's libraries (the Prometheus client library, libmosquitto, or
// both), whose run_serve only says so.
extern const bool kServeAvailable;

}  // namespace ombrax
