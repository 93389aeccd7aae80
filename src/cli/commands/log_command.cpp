/*
 * Appends board readings to a log file, one entry a slot, until a limit, a stop or a failed write.
 * Parsing fills options_ and a few holding members, check turns those into the final LogOptions,
 * and run hands them to log_entries with the file slot and the alarms' program starter. There
 * run_entries paces the slots, FaultRidingReads takes the readings, LogEntryWriter writes them and
 * AlarmWatch is told of readings and losses alike. With --sample, sampled_interval fills a slot
 * with several reads and the entry is their summary.
 */
#include "cli/commands/log_command.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "board/temperature_conversion.h"
#include "cli/alarm_watch.h"
#include "cli/commands/board_command.h"
#include "cli/entry_loop.h"
#include "cli/exit_status.h"
#include "cli/fault_riding_reads.h"
#include "cli/log_entry_writer.h"
#include "cli/option_kinds.h"
#include "cli/slot_schedule.h"
#include "common/path_text.h"
#include "logging/alarm_events.h"
#include "logging/entry_figures.h"

namespace ombrax {

// The file, delay and stop flag parse straight into options_; the count, duration, sample and
// format go to members of their own, which check carries over.
CLI::App& LogCommand::add_to(CLI::App& app) {
    command_ = app.add_subcommand("log", "Append time-stamped readings to a log file");
    command_->add_option("file", options_.file, "The log file (created when missing)")
        ->required()
        ->type_name("FILE");
    add_interval(*command_, "--delay", options_.delay,
                 "Time between entries (default: 1 s; 0: as fast as the board answers; also "
                 "--interval)");
    add_seconds(*command_, "--duration", duration_, "Stop after this time", kMaxDurationSeconds);
    command_->add_option("--max-lines", max_lines_, "Stop after this many entries (also --count)")
        ->check(whole_number_from(0))
        ->type_name("N");
    command_
        ->add_option("--format", format_,
                     "xls (the window program's tab-separated log) or csv; default: from the "
                     "file's name (.xls or .csv)")
        ->check(one_of_the_log_formats())
        ->type_name("xls|csv");
    add_interval(*command_, "--sample", sample_,
                 "Read the board this often and write each entry as its interval's summary: "
                 "the mean (a CSV log adds minimum, maximum, readings and deviation)");
    command_->add_flag("--stop-on-error", options_.stop_on_error,
                       "End at the first failed read (status 1) rather than go on without the "
                       "entries it costs");
    alarms_.add_to(*command_);
    return *command_;
}

// Needs the parsed command line: options_.delay must hold its value before --sample is compared
// with it. A limit is set only when its option was given, since the member's default of 0 cannot
// be told from a typed 0.
void LogCommand::check(const GlobalOptions& /*global*/) {
    options_.format = log_format_of(options_.file, format_);
    alarms_.check();
    options_.alarms = alarms_.options();
    if (command_->count("--max-lines") > 0) {
        options_.count = max_lines_;
    }
    if (command_->count("--duration") > 0) {
        options_.duration = duration_;
    }
    if (command_->count("--sample") > 0) {
        // At the default delay of 1 s, 0.25 passes and 1 is refused; with --delay 0 every sample
        // is refused, as there is no interval to divide.
        if (sample_ <= 0 || sample_ >= options_.delay) {
            throw CLI::ValidationError(
                "--sample", "must be more than 0 and less than the delay between entries");
        }
        options_.sample = sample_;
    }
}

int LogCommand::run(const GlobalOptions& global, CliSystem& system) {
    options_.scale = global.scale;
    // Both objects are owned here and outlive run_on_board, whose callback borrows them; without
    // an alarm command there is no starter and log_entries gets null.
    const std::unique_ptr<LogFileSlot> file = system.make_log_file();
    const std::unique_ptr<ProgramStarter> programs =
        options_.alarms.on_alarm.empty() ? nullptr : system.make_programs();
    return run_on_board(global, system,
                        [&](BoardSession& board, RunControl& clock, LineCountingStream& err) {
                            return log_entries(options_, board, clock, *file, err, programs.get(),
                                               board_name_of(global));
                        });
}

namespace {

// The readings of one entry's interval, summed up as they come.
struct IntervalEntry {
    EntryFigures figures;  // over the exact temperatures of the readings
    Reading last;
    bool stopped = false;  // a stop came during the interval: the entry is its last
};

// Reads the board every `sample` from now until the entry's interval (the delay) has passed.
// A failed read costs its reading, not the entry: the entry sums up those that were taken.
IntervalEntry sampled_interval(const LogOptions& options, FaultRidingReads& reads,
                               RunControl& clock, AlarmWatch& alarms) {
    IntervalEntry interval;
    const RunControl::TimePoint begun = clock.monotonic_now();
    const SlotSchedule::Duration length = nanoseconds_of(options.delay);
    const SlotSchedule::Duration step = nanoseconds_of(*options.sample);
    // Slots are multiples of the step from the start, so delays do not add up. With a delay of 1 s
    // and a sample of 0.25 s the reads are due at 0, 0.25, 0.5 and 0.75 s; one at 1 s would belong
    // to the next entry.
    for (std::int64_t reading = 0; step * reading < length; ++reading) {
        if (reading > 0 && !clock.wait_until(begun + step * reading)) {
            interval.stopped = true;
            break;
        }
        try {
            const OnStopScope interruptible(clock, RunControl::OnStop::end_ok);
            interval.last = reads.read();
            interval.figures.add(0, exact_temperature_from_register(interval.last.word));
            alarms.observe(interval.last);
        } catch (const SlotLost&) {
            // Counted by what is left: the entry's readings.
            alarms.observe(std::nullopt);
        }
    }
    return interval;
}

}  // namespace

int log_entries(const LogOptions& options, BoardSession& board, RunControl& clock,
                LogFileSlot& file, LineCountingStream& err, ProgramStarter* programs,
                const std::string& board_name) {
    return with_started_board(board, clock, [&] {
        LogEntryWriter writer(path_of_text(options.file), options.format, clock, file, err,
                              options.sample.has_value(), options.scale);
        // Begun before the first read, so a log that cannot be written ends the run without a
        // reading taken.
        if (!writer.begin()) {
            return static_cast<int>(kExitFileNotWritable);
        }
        FaultRidingReads reads(board, err, clock, "entries", options.stop_on_error);
        AlarmWatch alarms(options.alarms, clock,
                          {told_around_the_board(err),
                           &file,
                           events_path_of(writer.path()),
                           programs,
                           board_name,
                           {}},
                          options.scale.calibration);
        bool failed = false;
        run_entries({options.delay, options.count, options.duration}, clock, err, "entries", [&] {
            if (options.sample) {
                const IntervalEntry interval = sampled_interval(options, reads, clock, alarms);
                // An interval that lost some of its reads still gives an entry; the slot is lost
                // when not one of them succeeded.
                if (interval.figures.entries == 0) {
                    reads.slot_lost();  // every read of the interval failed
                } else {
                    failed = !writer.write_summary(interval.last, interval.figures);
                }
                // A stop during the interval ends the loop here, after the readings taken so far
                // have gone into a last entry.
                return !failed && !interval.stopped;
            }
            try {
                std::optional<Reading> read;
                // The writer calls back for the reading, and the stop scope closes as the callback
                // returns. `read` keeps a copy for the alarms: it stays empty if the writer fails
                // without asking for one, while a reading whose write failed still reaches them.
                failed = !writer.write_entry([&] {
                    const OnStopScope interruptible(clock, RunControl::OnStop::end_ok);
                    read = reads.read();
                    return *read;
                });
                if (read) {
                    alarms.observe(*read);
                }
            } catch (const SlotLost&) {
                reads.slot_lost();
                alarms.observe(std::nullopt);
                // The file is as it was; the outage is told by the reads.
            }
            return !failed;
        });
        reads.finish();
        // A write failure is reported ahead of lost entries; an alarm event that could not be
        // written counts as one even when the log itself is complete.
        if (failed || alarms.unwritten_events() > 0) {
            return static_cast<int>(kExitFileNotWritable);
        }
        return static_cast<int>(reads.lost() > 0 ? kExitBoardFailure : kExitOk);
    });
}

}  // namespace ombrax
