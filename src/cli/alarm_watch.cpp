/*
 * Feeds every reading of a run to one state per alarm rule and passes each trip or clear on to the
 * outlets that are set. Holding times are measured on the monotonic clock from construction, while
 * local time only stamps the events. For one event the order is the told line, the events file,
 * the user's command and last the changed callback. A failing file or command is told and does not
 * stop the run.
 */
#include "cli/alarm_watch.h"

#include <chrono>
#include <utility>

#include "board/temperature_conversion.h"
#include "cli/diagnostics.h"
#include "common/number_text.h"
#include "common/path_text.h"
#include "common/temperature_scale.h"
#include "logging/alarm_events.h"

namespace ombrax {

namespace {

std::string reading_text(std::optional<float> celsius) {
    return celsius ? plain_number_text(*celsius) + " \u00B0C" : std::string("no reading");
}

}  // namespace

std::function<void(const std::string& line)> told_around_the_board(LineCountingStream& err) {
    // The stream is captured by reference, so it must outlive the returned function. Each line is
    // flushed at once.
    return [&err](const std::string& line) { err.target() << line << std::flush; };
}

AlarmWatch::AlarmWatch(const AlarmOptions& options, RunControl& clock, AlarmOutlets outlets,
                       std::optional<Calibration> calibration)
    : command_(options.on_alarm),
      clock_(clock),
      outlets_(std::move(outlets)),
      start_(clock.monotonic_now()),
      calibration_(std::move(calibration)) {
    // States keep the order of the rules, so a state's index is also its rule's index.
    for (const AlarmRule& rule : options.rules) {
        states_.emplace_back(rule);
    }
}

void AlarmWatch::observe(const Reading& reading) {
    if (!calibration_) {
        observe_celsius(reading.temperature);
        return;
    }
    // The correction starts again from the register word, not from the reading's float, so that it
    // works on the exact temperature and rounds to a float only once, at the end.
    const TemperatureScale corrected{TemperatureUnit::celsius, calibration_};
    observe_celsius(
        static_cast<float>(corrected.shown(exact_temperature_from_register(reading.word))));
}

void AlarmWatch::observe_celsius(std::optional<float> celsius) {
    const std::int64_t elapsed_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock_.monotonic_now() - start_)
            .count();
    const std::optional<double> exact =
        celsius ? std::optional<double>(static_cast<double>(*celsius)) : std::nullopt;
    for (std::size_t alarm = 0; alarm < states_.size(); ++alarm) {
        // A missing reading is passed on as well, with its time, because a rule may be about
        // silence.
        const AlarmState::Event event = states_[alarm].observe(elapsed_ms, exact);
        if (event == AlarmState::Event::none) {
            continue;
        }
        const bool tripped = event == AlarmState::Event::tripped;
        report(states_[alarm].rule(), tripped, celsius);
        // Called after the report, with the alarm's index in the order the rules were given.
        if (outlets_.changed) {
            outlets_.changed(alarm, tripped);
        }
    }
}

void AlarmWatch::report(const AlarmRule& rule, bool tripped, std::optional<float> celsius) {
    // Taken once, so that the told line, the events file and the command's environment carry the
    // same time for one event.
    const LocalTime now = clock_.local_now();
    const std::string alarm = rule.text();
    if (outlets_.tell) {
        outlets_.tell(program_line("alarm '" + alarm + "' " + std::string(event_name(tripped)) +
                                   " at " + iso8601_text(now) + ": " + reading_text(celsius)));
    }
    if (outlets_.events_file != nullptr) {
        write_event(now, alarm, tripped, celsius);
    }
    if (outlets_.programs != nullptr && !command_.empty()) {
        run_command(rule, tripped, now, celsius);
    }
}

// Told and counted when the file cannot take it; the log's own file is never touched.
void AlarmWatch::write_event(const LocalTime& time, const std::string& alarm, bool tripped,
                             std::optional<float> celsius) {
    LogFileSlot& slot = *outlets_.events_file;
    if (append_event(slot, outlets_.events_path, time, alarm, tripped, celsius)) {
        return;
    }
    // The count runs over the whole watch and is not reset by a later success: a third failure
    // says "3 events are not in it", even if others were written in between.
    ++unwritten_;
    const std::error_code cause = slot.last_error();
    if (outlets_.tell) {
        outlets_.tell(program_line(
            "cannot write the alarm's event to " + path_text(outlets_.events_path) +
            (cause ? ": " + cause.message() : std::string()) + "; " + std::to_string(unwritten_) +
            (unwritten_ == 1 ? " event is" : " events are") + " not in it"));
    }
}

// The user's command, started beside the run: one still running from the last event is told,
// not waited for.
void AlarmWatch::run_command(const AlarmRule& rule, bool tripped, const LocalTime& time,
                             std::optional<float> celsius) {
    // Asked before the new program starts, so that it does not count itself.
    if (const int running = outlets_.programs->still_running(); running > 0 && outlets_.tell) {
        outlets_.tell(
            program_line("the alarm's command for an earlier event is still running; "
                         "this one's starts beside it"));
    }
    const ProgramStarter::Environment environment{
        {"OMBRAX_ALARM", rule.text()},
        {"OMBRAX_EVENT", std::string(event_name(tripped))},
        {"OMBRAX_TIME", iso8601_text(time)},
        {"OMBRAX_TEMPERATURE_C", celsius ? plain_number_text(*celsius) : std::string()},
        {"OMBRAX_BOARD", outlets_.board},
    };
    // An empty text means the program started. Using the first word in the message relies on
    // report having found the command non-empty.
    const std::string failure = outlets_.programs->start(command_, environment);
    if (!failure.empty() && outlets_.tell) {
        outlets_.tell(
            program_line("cannot run the alarm's command '" + command_.front() + "': " + failure));
    }
}

}  // namespace ombrax
