#include "cli/cli_commands.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

#include "board/board_ids.h"
#include "board/board_listing.h"
#include "cli/entry_loop.h"
#include "cli/reading_lines.h"
#include "logging/csv_log_records.h"
#include "logging/log_file_content.h"
#include "logging/log_records.h"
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

// The wall clock for entries stamped to the millisecond: no two entries of a run carry the same
// stamp, even as fast as the board answers or right after the process was stopped and continued.
class DistinctStamps {
  public:
    explicit DistinctStamps(RunClock& clock) : clock_(clock) {}

    LocalTime take() {
        LocalTime now = clock_.local_now();
        for (int tries = 0; now == last_ && tries < 3; ++tries) {
            if (!clock_.wait_until(clock_.monotonic_now() + std::chrono::milliseconds(1))) {
                break;  // a stop: this entry is the last
            }
            now = clock_.local_now();
        }
        last_ = now;
        return now;
    }

  private:
    RunClock& clock_;
    std::optional<LocalTime> last_;
};

std::string cause_text(std::error_code cause) {
    return cause ? cause.message() : "the write failed";
}

int run_watch(const CliOptions& options, BoardSession& board, RunClock& clock, std::ostream& out,
              std::ostream& err) {
    const LocalTime start = clock.local_now();
    DistinctStamps stamps(clock);
    const bool whole_seconds = options.watch_format == CliOptions::WatchFormat::text;
    errno = 0;
    out << reading_lines::header(options.watch_format) << std::flush;
    run_entries(limits_of(options), clock, err, "readings", [&] {
        if (!out.good()) {
            return false;
        }
        const LocalTime now = whole_seconds ? clock.local_now() : stamps.take();
        const Reading reading = [&] {
            const OnStopScope interruptible(clock, RunClock::OnStop::end_ok);
            return board.read();
        }();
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

class LogRun {
  public:
    LogRun(const CliOptions& options, BoardSession& board, RunClock& clock, LogFileSlot& file,
           std::ostream& err)
        : options_(options),
          board_(board),
          clock_(clock),
          stamps_(clock),
          file_(file),
          err_(err),
          path_(options.log_file),
          csv_(options.log_format == LogFormat::csv),
          header_(csv_ ? csv_log_records::kHeaderLine : log_records::kHeaderLine) {}

    int run() {
        const LogFileInspection found = log_file_content::inspect(path_);
        if (const std::string refusal = refusal_of(found); !refusal.empty()) {
            err_ << "ombrax-cli: " << path_.string() << refusal << '\n' << std::flush;
            return kExitFileNotWritable;
        }
        std::string mark(csv_ ? csv_log_records::start_mark(found.length)
                              : log_records::start_mark(found.length));
        if (csv_ && !found.ends_with_line_end) {
            mark = "\r\n";  // the last row ended, so that the first entry is a row of its own
        }
        if (!mark.empty() && !append_record(file_, path_, mark)) {
            return write_failed();
        }
        run_start_ = clock_.local_now();
        bool failed = false;
        run_entries(limits_of(options_), clock_, err_, "entries", [&] {
            failed = !write_entry();
            return !failed;
        });
        return failed ? write_failed() : kExitOk;
    }

  private:
    // Why the file takes no entries of this run: empty when it does.
    std::string refusal_of(const LogFileInspection& found) const {
        switch (found.content) {
            case LogFileContent::workbook:
                return " is a spreadsheet workbook, not a log file; choose a new name";
            case LogFileContent::binary:
                return " holds binary data, not a log file; choose a new name";
            case LogFileContent::text:
                break;
        }
        if (found.length == 0 || found.format == options_.log_format) {
            return {};
        }
        if (found.format == LogFormat::csv) {
            return " is a CSV log: add to it with --format csv, or choose a new name";
        }
        if (found.format == LogFormat::xls) {
            return " is a tab-separated log of the window program: add to it with --format xls, "
                   "or choose a new name";
        }
        return " holds other text, not a log of this program; choose a new name";
    }

    // The window's order: one clock reading stamps the entry, the file is opened, the sensor
    // read, the whole line written and the file closed again.
    bool write_entry() {
        const LocalTime now = csv_ ? stamps_.take() : clock_.local_now();
        const EntryResult result = append_entry(file_, path_, header_, [&] {
            const Reading reading = [&] {
                const OnStopScope interruptible(clock_, RunClock::OnStop::end_ok);
                return board_.read();
            }();
            return csv_ ? csv_log_records::entry_line(now, reading.temperature, reading.word,
                                                      run_start_)
                        : log_records::entry_line(now.time_of_day(), reading.temperature);
        });
        if (result == EntryResult::written_anew) {
            err_ << "ombrax-cli: the log file " << path_.string()
                 << " had gone or been emptied; it was started again with its header\n"
                 << std::flush;
        }
        return result != EntryResult::failed;
    }

    int write_failed() {
        err_ << "ombrax-cli: cannot write the log file " << path_.string() << ": "
             << cause_text(file_.last_error()) << '\n'
             << std::flush;
        return kExitFileNotWritable;
    }

    const CliOptions& options_;
    BoardSession& board_;
    RunClock& clock_;
    DistinctStamps stamps_;
    LogFileSlot& file_;
    std::ostream& err_;
    std::filesystem::path path_;
    bool csv_;
    std::string_view header_;
    LocalTime run_start_;
};

}  // namespace

int run_board_command(const CliOptions& options, BoardSession& board, RunClock& clock,
                      LogFileSlot& log_file, std::ostream& out, std::ostream& err) {
    {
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
                return LogRun(options, board, clock, log_file, err).run();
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
