#include "cli/cli_commands.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "board/board_ids.h"
#include "board/board_listing.h"
#include "cli/entry_loop.h"
#include "cli/reading_lines.h"
#include "logging/csv_log_records.h"
#include "logging/log_file_content.h"
#include "logging/log_records.h"

namespace ombrax {

namespace {

EntryLimits limits_of(const CliOptions& options) {
    return {options.interval, options.count, options.duration};
}

int run_read(BoardSession& board, std::ostream& out) {
    out << reading_lines::reading_text(board.read()) << '\n' << std::flush;
    return kExitOk;
}

int run_watch(const CliOptions& options, BoardSession& board, RunClock& clock, std::ostream& out,
              std::ostream& err) {
    out << reading_lines::header(options.watch_format) << std::flush;
    run_entries(limits_of(options), clock, err, "readings", [&] {
        const LocalTime now = clock.local_now();
        out << reading_lines::line(options.watch_format, now, board.read()) << std::flush;
        return out.good();
    });
    if (!out.good()) {  // redirected to a full disk, say
        err << "ombrax-cli: cannot write to standard output\n" << std::flush;
        return kExitFileNotWritable;
    }
    return kExitOk;
}

class LogRun {
  public:
    LogRun(const CliOptions& options, BoardSession& board, RunClock& clock, LogFileSlot& file,
           std::ostream& err)
        : options_(options),
          board_(board),
          clock_(clock),
          file_(file),
          err_(err),
          path_(options.log_file),
          csv_(options.log_format == CliOptions::LogFormat::csv) {}

    int run() {
        // As in the window: a workbook or other binary file under the name is never written into.
        if (const LogFileContent content = log_file_content::of_file(path_);
            content != LogFileContent::text) {
            err_ << "ombrax-cli: " << path_.string()
                 << (content == LogFileContent::workbook ? " is a spreadsheet workbook"
                                                         : " holds binary data")
                 << ", not a log file; choose a new name\n"
                 << std::flush;
            return kExitFileNotWritable;
        }
        errno = 0;
        const std::optional<std::uintmax_t> length = file_.file_length(path_);
        const std::string_view mark =
            csv_ ? csv_log_records::start_mark(length) : log_records::start_mark(length);
        if (!mark.empty() && !append_record(file_, path_, mark)) {
            return write_failed();
        }
        bool failed = false;
        run_entries(limits_of(options_), clock_, err_, "entries", [&] {
            failed = !write_entry();
            return !failed;
        });
        return failed ? write_failed() : kExitOk;
    }

  private:
    // The window's order: one clock reading stamps the entry, the file is opened, the sensor
    // read, the whole line written and the file closed again.
    bool write_entry() {
        const LocalTime now = clock_.local_now();
        errno = 0;
        return append_entry(file_, path_, [&] {
            const Reading reading = board_.read();
            return csv_ ? csv_log_records::entry_line(now, reading.temperature, reading.word)
                        : log_records::entry_line(now.time_of_day(), reading.temperature);
        });
    }

    int write_failed() {
        const int cause = errno;
        err_ << "ombrax-cli: cannot write the log file " << path_.string() << ": "
             << (cause != 0 ? std::generic_category().message(cause) : "the write failed") << '\n'
             << std::flush;
        return kExitFileNotWritable;
    }

    const CliOptions& options_;
    BoardSession& board_;
    RunClock& clock_;
    LogFileSlot& file_;
    std::ostream& err_;
    std::filesystem::path path_;
    bool csv_;
};

}  // namespace

int run_board_command(const CliOptions& options, BoardSession& board, RunClock& clock,
                      LogFileSlot& log_file, std::ostream& out, std::ostream& err) {
    if (!board.start()) {
        return kExitBoardFailure;
    }
    try {
        switch (options.command) {
            case CliOptions::Command::watch:
                return run_watch(options, board, clock, out, err);
            case CliOptions::Command::log:
                return LogRun(options, board, clock, log_file, err).run();
            default:
                return run_read(board, out);
        }
    } catch (const BoardFailed&) {
        return kExitBoardFailure;  // the board session has said why
    }
}

int run_list(UsbTransport& transport, const std::string& user_ids, std::ostream& out,
             std::ostream& err) {
    std::string ids_error;
    const BoardIdTable table = BoardIdTable::with_user_entries(user_ids, ids_error);
    if (!ids_error.empty()) {
        err << "usb board: " << ids_error << '\n';
        return kExitBoardFailure;
    }
    UsbStatus status = UsbStatus::ok;
    const std::vector<ListedBoard> boards = list_boards(transport, table, status);
    if (status != UsbStatus::ok) {
        err << "usb board: cannot list the USB devices: " << describe(status) << '\n';
        return kExitBoardFailure;
    }
    for (const ListedBoard& board : boards) {
        out << board.line() << '\n';
    }
    if (boards.empty()) {
        err << "ombrax-cli: no board found (looked for the ids " << table.describe() << ")\n";
    }
    out << std::flush;
    return kExitOk;
}

}  // namespace ombrax
