/*
 * Carries out the parsed commands and turns their outcome into an exit status. run_board_command
 * loads the firmware first, then hands over to a read, a watch or a log; the last two pass
 * run_entries a callback that returns false once writing has failed. A board failure in a read
 * arrives as BoardFailed from the session and is caught in one place. Export and list need no
 * session and work from their own arguments.
 */
#include "cli/cli_commands.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

#include "board/board_ids.h"
#include "board/board_listing.h"
#include "cli/distinct_stamps.h"
#include "cli/entry_loop.h"
#include "cli/log_entry_writer.h"
#include "cli/reading_lines.h"
#include "logging/xlsx_export.h"

namespace ombrax {

namespace {

EntryLimits limits_of(const CliOptions& options) {
    return {options.interval, options.count, options.duration};
}

int run_read(BoardSession& board, RunClock& clock, std::ostream& out) {
    const OnStopScope interruptible(clock, RunClock::OnStop::end_interrupted);
    out << reading_lines::reading_text(board.read()) << '\n';
    return kExitOk;  // written out, and checked, when the program ends
}

// An error code of zero would be described as success, so a general phrase stands in for it.
std::string cause_text(std::error_code cause) {
    return cause ? cause.message() : "the write failed";
}

int run_watch(const CliOptions& options, BoardSession& board, RunClock& clock, std::ostream& out,
              std::ostream& err) {
    const LocalTime start = clock.local_now();
    DistinctStamps stamps(clock);
    const bool whole_seconds = options.watch_format == CliOptions::WatchFormat::text;
    // Cleared so that a cause left over from earlier work is not named when a write fails without
    // setting one.
    errno = 0;
    out << reading_lines::header(options.watch_format) << std::flush;
    run_entries(limits_of(options), clock, err, "readings", [&] {
        // Catches a header that could not be written, before the board is asked for a reading.
        if (!out.good()) {
            return false;
        }
        const LocalTime now = whole_seconds ? clock.local_now() : stamps.take();
        // The time is taken before the read. The stop scope covers the read alone and is closed
        // before the line is written.
        const Reading reading = [&] {
            const OnStopScope interruptible(clock, RunClock::OnStop::end_ok);
            return board.read();
        }();
        // Flushed line by line, so that a failed write shows in good() at once.
        out << reading_lines::line(options.watch_format, now, reading, start) << std::flush;
        return out.good();
    });
    if (!out.good()) {  // redirected to a full disk, say
        err << "ombrax-cli: cannot write to standard output: "
            << cause_text(std::error_code(errno, std::generic_category())) << '\n'
            << std::flush;
        return kExitFileNotWritable;
    }
    return kExitOk;
}

// log: entries at the delay until a limit, a stop or a failed write.
int run_log(const CliOptions& options, BoardSession& board, RunClock& clock, LogFileSlot& file,
            std::ostream& err) {
    LogEntryWriter writer(options.log_file, options.log_format, clock, file, err);
    if (!writer.begin()) {
        return kExitFileNotWritable;
    }
    // Kept outside the callback, because after the loop it tells a failed write from an end by
    // limit or stop.
    bool failed = false;
    run_entries(limits_of(options), clock, err, "entries", [&] {
        failed = !writer.write_entry([&] {
            const OnStopScope interruptible(clock, RunClock::OnStop::end_ok);
            return board.read();
        });
        return !failed;
    });
    return failed ? kExitFileNotWritable : kExitOk;
}

}  // namespace

int run_board_command(const CliOptions& options, BoardSession& board, RunClock& clock,
                      LogFileSlot& log_file, std::ostream& out, std::ostream& err) {
    {
        // The block ends this scope before the command starts; each command then sets its own
        // around its reads.
        const OnStopScope interruptible(clock, RunClock::OnStop::end_interrupted);
        if (!board.start()) {
            return kExitBoardFailure;
        }
    }
    try {
        switch (options.command) {
            case CliOptions::Command::watch:
                return run_watch(options, board, clock, out, err);
            case CliOptions::Command::log:
                return run_log(options, board, clock, log_file, err);
            default:
                return run_read(board, clock, out);
        }
    } catch (const BoardFailed&) {
        return kExitBoardFailure;  // the board session has said why
    }
}

int run_export(const CliOptions& options, std::ostream& err) {
    const std::string error =
        export_workbook(options.log_file, options.workbook, options.run_dates);
    // An empty text means that the export succeeded.
    if (!error.empty()) {
        err << "ombrax-cli: " << error << '\n' << std::flush;
        return kExitFileNotWritable;
    }
    return kExitOk;
}

int run_list(UsbTransport& transport, const std::string& user_ids, const std::string& port,
             std::ostream& out, std::ostream& err) {
    std::string ids_error;
    const BoardIdTable table = BoardIdTable::with_user_entries(user_ids, ids_error);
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
        std::erase_if(boards, [&](const ListedBoard& board) {
            return board.device.port_path() != port;  // the whole path: 1-1 is not 1-10
        });
        // Finding nothing is a failure when a port was asked for; without one it ends with exit
        // status ok and a line on err.
        if (boards.empty()) {
            err << "ombrax-cli: no board at port " << port << " (looked for the ids "
                << table.describe() << ")\n";
            return kExitBoardFailure;
        }
    }
    for (const ListedBoard& board : boards) {
        out << board.line() << '\n';
    }
    if (boards.empty()) {
        err << "ombrax-cli: no board found (looked for the ids " << table.describe() << ")\n";
    }
    return kExitOk;
}

}  // namespace ombrax
