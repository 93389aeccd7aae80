#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/board_library.h"
#include "board/usb_transport.h"
#include "cli/global_options.h"
#include "cli/run_control.h"
#include "cli/system/program_starter.h"
#include "logging/log_file_slot.h"

namespace CLI {
class App;
}

namespace ombrax {

// What the commands take from the world outside: the seams the program fills with the system's
// own parts and the tests with fakes.
struct CliSystem {
    std::ostream& out;
    std::ostream& err;
    std::string program_folder;  // where OmbrixFW.hex lies
    std::string user_board_ids;  // OMBRIX_USB_IDS
    std::string machine_name;
    // The system's clocks. Made before the board is touched: from then on SIGINT and SIGTERM
    // (or Ctrl+C) ask for a stop.
    std::function<std::unique_ptr<RunControl>()> make_clock;
    std::function<std::unique_ptr<UsbTransport>()> make_usb;
    // The board of the global options at `port`, its diagnostics on the stream given.
    std::function<std::unique_ptr<BoardLibrary>(const GlobalOptions& options,
                                                const std::string& port, std::ostream& diagnostics)>
        make_board;
    std::function<std::unique_ptr<LogFileSlot>()> make_log_file;
    // Starts an alarm's command.
    std::function<std::unique_ptr<ProgramStarter>()> make_programs;
    bool err_is_terminal = false;  // progress of long work is told on `err` then
    // Makes a named zone the process's own, for a command that reads times in it; false when the
    // system knows no such zone.
    std::function<bool(const std::string& zone)> use_time_zone;
};

// One command of ombrax-cli: it declares its subcommand and its options, checks them once
// parsed, and runs. The program's table of commands lists each once; adding a command is its
// own module and one line of that table.
class CliCommand {
  public:
    // Another command's word for an option that this one takes as its own, so that a user need
    // not remember which is which: {"--interval", "--delay"} lets `log --interval` mean --delay.
    using OwnWord = std::pair<std::string, std::string>;

    virtual ~CliCommand() = default;

    // Adds the subcommand and its options to `app`; the options are bound to the command.
    virtual CLI::App& add_to(CLI::App& app) = 0;

    virtual std::vector<OwnWord> own_words() const { return {}; }

    // Whether the command serves several boards (--port given more than once).
    virtual bool takes_several_boards() const { return false; }

    // False in a build without the libraries the command needs: it says so when given, and
    // the help leaves it out.
    virtual bool in_this_build() const { return true; }

    // After a parse that chose this command: the checks of its options together, which throw
    // CLI11's errors (CLI::ValidationError) with the option's name.
    virtual void check(const GlobalOptions& global) { (void)global; }

    // Runs the command; returns the exit status. The causes of failures go to `system.err`.
    virtual int run(const GlobalOptions& global, CliSystem& system) = 0;

    // Whether it reads the board (a calibration corrects its readings), and whether it shows
    // temperatures (in the unit asked for).
    virtual bool reads_the_board() const { return false; }
    virtual bool shows_temperatures() const { return true; }

    // Whether it prints on standard output, whose every byte must then arrive.
    virtual bool prints() const = 0;
};

using CliCommands = std::vector<std::unique_ptr<CliCommand>>;

}  // namespace ombrax
