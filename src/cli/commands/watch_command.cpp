/*
 * Prints a reading a slot on standard output until a limit, a stop or a failed write. check
 * completes the WatchOptions from the parsed words, run adds the scale and the alarms' program
 * starter, and watch_readings prints the header and has run_entries call back for each slot. A
 * slot notes the time, reads the board, prints a line and tells the alarms; a lost reading gives
 * no line but is counted, and the alarms are told of it too.
 */
#include "cli/commands/watch_command.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <map>
#include <system_error>

#include "cli/alarm_watch.h"
#include "cli/commands/board_command.h"
#include "cli/diagnostics.h"
#include "cli/distinct_stamps.h"
#include "cli/entry_loop.h"
#include "cli/exit_status.h"
#include "cli/fault_riding_reads.h"
#include "cli/option_kinds.h"

namespace ombrax {

CLI::App& WatchCommand::add_to(CLI::App& app) {
    command_ = app.add_subcommand("watch", "Print a reading every interval, one a line");
    add_interval(*command_, "--interval", options_.interval,
                 "Time between readings (default: 1 s; 0: as fast as the board answers; also "
                 "--delay)");
    command_->add_option("--count", count_, "Stop after this many readings (also --max-lines)")
        ->check(whole_number_from(1))
        ->type_name("N");
    add_seconds(*command_, "--duration", duration_, "Stop after this time", kMaxDurationSeconds);
    command_->add_option("--format", format_, "Output format (default: text)")
        ->check(one_of({"text", "tsv", "csv", "jsonl"}))
        ->type_name("text|tsv|csv|jsonl");
    command_->add_flag("--stop-on-error", options_.stop_on_error,
                       "End at the first failed read (status 1) rather than go on without the "
                       "readings it costs");
    alarms_.add_to(*command_);
    return *command_;
}

void WatchCommand::check(const GlobalOptions& /*global*/) {
    // format_ has passed the list of choices in add_to, so at() finds it; a format added there but
    // not here would throw.
    const std::map<std::string, WatchFormat> formats{{"text", WatchFormat::text},
                                                     {"tsv", WatchFormat::tsv},
                                                     {"csv", WatchFormat::csv},
                                                     {"jsonl", WatchFormat::jsonl}};
    options_.format = formats.at(format_);
    alarms_.check();
    options_.alarms = alarms_.options();
    // An option that was not given leaves its limit unset rather than copying the member's
    // default.
    if (command_->count("--count") > 0) {
        options_.count = count_;
    }
    if (command_->count("--duration") > 0) {
        options_.duration = duration_;
    }
}

int WatchCommand::run(const GlobalOptions& global, CliSystem& system) {
    options_.scale = global.scale;
    const std::unique_ptr<ProgramStarter> programs =
        options_.alarms.on_alarm.empty() ? nullptr : system.make_programs();
    return run_on_board(global, system,
                        [&](BoardSession& board, RunControl& clock, LineCountingStream& err) {
                            return watch_readings(options_, board, clock, system.out, err,
                                                  programs.get(), board_name_of(global));
                        });
}

int watch_readings(const WatchOptions& options, BoardSession& board, RunControl& clock,
                   std::ostream& out, LineCountingStream& err, ProgramStarter* programs,
                   const std::string& board_name) {
    return with_started_board(board, clock, [&] {
        const LocalTime start = clock.local_now();
        DistinctStamps stamps(clock);
        const bool whole_seconds = options.format == WatchFormat::text;
        errno = 0;
        out << reading_lines::header(options.format, options.scale) << std::flush;
        FaultRidingReads reads(board, err, clock, "readings", options.stop_on_error);
        // No file slot and no events path are given, so unlike in `log` the alarms here have no
        // events file.
        AlarmWatch alarms(options.alarms, clock,
                          {told_around_the_board(err), nullptr, {}, programs, board_name, {}},
                          options.scale.calibration);
        run_entries(
            {options.interval, options.count, options.duration}, clock, err, "readings", [&] {
                // Catches a header that could not be written before a reading is taken for
                // nothing.
                if (!out.good()) {
                    return false;
                }
                // Taken before the read, so the time on the line does not include how long the
                // board took to answer.
                const LocalTime now = whole_seconds ? clock.local_now() : stamps.take();
                try {
                    // The inner function confines the stop scope to the read: it has closed by the
                    // time the line is printed.
                    const Reading reading = [&] {
                        const OnStopScope interruptible(clock, RunControl::OnStop::end_ok);
                        return reads.read();
                    }();
                    // Flushed line by line, so a program reading from a pipe gets each one at once
                    // and a failed write shows in out.good() within the same slot.
                    out << reading_lines::line(options.format, now, reading, start, options.scale)
                        << std::flush;
                    alarms.observe(reading);
                } catch (const SlotLost&) {
                    reads.slot_lost();
                    alarms.observe(std::nullopt);
                    // No line for the slot; the outage is told by the reads.
                }
                return out.good();
            });
        reads.finish();
        // A failure of the output outranks lost readings in the status. When errno holds 0 there
        // is no cause to name and the general text is used.
        if (!out.good()) {  // redirected to a full disk, say
            const std::error_code cause(errno, std::generic_category());
            tell(err, "cannot write to standard output: " +
                          (cause ? cause.message() : std::string("the write failed")));
            return static_cast<int>(kExitFileNotWritable);
        }
        return static_cast<int>(reads.lost() > 0 ? kExitBoardFailure : kExitOk);
    });
}

}  // namespace ombrax
