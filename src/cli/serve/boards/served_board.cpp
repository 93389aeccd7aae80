#include "cli/serve/boards/served_board.h"

#include <algorithm>
#include <utility>

#include "board/board_fault.h"
#include "cli/diagnostics.h"
#include "common/path_text.h"
#include "logging/alarm_events.h"

namespace ombrax {

namespace {

// A few state changes a minute are told as they come (a board down, then up again); a board
// changing more often gets one line a minute with the count.
constexpr auto kStateTellingGap = std::chrono::minutes(1);
constexpr int kStateTellingBurst = 3;
// Skipped slots: told at once, then at most once a second, as a log tells them.
constexpr auto kSkippedTellingGap = std::chrono::seconds(1);
constexpr auto kShortestRetry = std::chrono::seconds(1);

// What a stream got since the last call; each line whole.
std::string taken_from(std::ostringstream& stream) {
    std::string said = stream.str();
    stream.str({});
    if (!said.empty() && said.back() != '\n') {
        said += '\n';
    }
    return said;
}

// The text of a line told, without the program's name and line end.
std::string bare(const std::string& said) {
    const std::string_view line = without_program_name(said);
    return std::string(line.substr(0, line.size() - (line.ends_with('\n') ? 1 : 0)));
}

}  // namespace

std::chrono::nanoseconds retry_interval(std::chrono::nanoseconds interval) {
    return std::max<std::chrono::nanoseconds>(interval, kShortestRetry);
}

ServedBoard::ServedBoard(ServedBoardSetup setup,
                         std::vector<std::unique_ptr<BoardListener>> listeners, RunControl& clock,
                         SharedLines& lines)
    : setup_(std::move(setup)),
      clock_(clock),
      lines_(lines),
      diagnostics_(captured_),
      board_(setup_.make_board(diagnostics_)),
      session_(*board_, diagnostics_, setup_.power_down, setup_.program_folder, setup_.firmware),
      listeners_(std::move(listeners)),
      state_changes_(kStateTellingGap, kStateTellingBurst),
      skipped_(kSkippedTellingGap, 1),
      schedule_(setup_.interval, std::nullopt, SlotSchedule::CatchUp::next_unbegun) {
    std::vector<std::string> rules;
    for (const AlarmRule& rule : setup_.alarms.rules) {
        rules.push_back(rule.text());
    }
    for (const std::unique_ptr<BoardListener>& listener : listeners_) {
        listener->alarms(rules);
    }
    to_listeners(BoardIdentity{setup_.port, "", BoardIdentity::State::absent});
    if (setup_.log_path && setup_.log_file) {
        log_.emplace(*setup_.log_path, setup_.log_format, clock_, *setup_.log_file, log_said_,
                     false, setup_.scale);
    }
    if (setup_.alarms.any()) {
        AlarmOutlets outlets;
        outlets.tell = [this](const std::string& line) { lines_.write(line); };
        if (log_) {
            outlets.events_file = setup_.log_file.get();
            outlets.events_path = events_path_of(*setup_.log_path);
        }
        outlets.programs = setup_.programs.get();
        outlets.board = setup_.name;
        outlets.changed = [this](std::size_t alarm, bool active) {
            for (const std::unique_ptr<BoardListener>& listener : listeners_) {
                listener->alarm(alarm, active);
            }
        };
        alarms_.emplace(setup_.alarms, clock_, std::move(outlets), setup_.scale.calibration);
    }
}

bool ServedBoard::begin() {
    if (log_) {
        const bool begun = log_->begin();
        tell(taken_from(log_said_));
        if (!begun) {
            return false;
        }
        for (const std::unique_ptr<BoardListener>& listener : listeners_) {
            listener->logged(true);
        }
    }
    return true;
}

RunControl::TimePoint ServedBoard::step() {
    const RunControl::TimePoint started = clock_.monotonic_now();
    if (!grid_start_) {
        grid_start_ = started;
    }
    tell_untold(started, false);
    if (!running_ && !start()) {
        return started + setup_.retry;
    }
    read();
    const RunControl::TimePoint now = clock_.monotonic_now();
    if (!running_) {
        return now + setup_.retry;
    }
    // The next slot of the grid; slots that a slow read or a stall passed over are skipped.
    const SlotSchedule::Next next = schedule_.next_after(slot_, now - *grid_start_);
    slot_ = next.slot;
    if (skipped_.happened(now, next.skipped)) {
        tell_untold(now, false);
    }
    return std::max(now, *grid_start_ + schedule_.slot_offset(slot_));
}

void ServedBoard::run() {
    RunControl::TimePoint due = clock_.monotonic_now();
    while (clock_.wait_until(due)) {
        due = step();
    }
    tell_untold(clock_.monotonic_now(), true);
}

bool ServedBoard::start() {
    if (!session_.start()) {
        went_down();
        return false;
    }
    running_ = true;
    to_listeners(BoardIdentity{setup_.port, board_->device_ids(), BoardIdentity::State::running});
    state_ = BoardIdentity::State::running;
    device_ids_ = board_->device_ids();
    tell(take_diagnostics());  // notes of the load, if any
    return true;
}

void ServedBoard::read() {
    try {
        Reading reading;
        const auto read_board = [&] {
            reading = session_.read();
            return reading;
        };
        if (log_) {
            logged(log_->write_entry(read_board));
        } else {
            read_board();
        }
        tell(take_diagnostics());  // a warning about the word
        if (!up_ || state_ != BoardIdentity::State::running) {
            // A board that answers again: its state first, then the reading.
            const bool tells = !up_;
            up_ = true;
            change_state(BoardIdentity::State::running, device_ids_, tells ? "is up" : "");
        }
        to_listeners(reading);
        if (alarms_) {
            alarms_->observe(reading);
        }
    } catch (const BoardFailed&) {
        went_down();
    }
}

// A failed load or read. A board that left the bus is loaded again when it is back at its port.
void ServedBoard::went_down() {
    const std::string said = take_diagnostics();
    const BoardFault fault = board_->last_fault();
    to_listeners(fault);
    const bool gone = left_the_bus(fault);
    running_ = running_ && !gone;
    if (gone) {
        device_ids_.clear();
    } else if (device_ids_.empty()) {
        device_ids_ = board_->device_ids();
    }
    const bool was_up = up_ || !ever_changed_;
    up_ = false;
    change_state(gone ? BoardIdentity::State::absent : BoardIdentity::State::failing, device_ids_,
                 was_up ? down_text(fault, said) : "");
    if (alarms_) {
        alarms_->observe(std::nullopt);
    }
}

// The log's state after an entry: a failure told once, when it begins, and once when it ends.
void ServedBoard::logged(bool written) {
    const std::string said = taken_from(log_said_);
    for (const std::unique_ptr<BoardListener>& listener : listeners_) {
        listener->logged(written);
    }
    if (written) {
        if (!log_writable_) {
            tell(program_line("the log file " + path_text(*setup_.log_path) +
                              " is written again; " + std::to_string(unwritten_) +
                              (unwritten_ == 1 ? " entry was" : " entries were") + " not written"));
        }
        tell(said);  // a log started again with its header
        log_writable_ = true;
        unwritten_ = 0;
        return;
    }
    ++unwritten_;
    ++unwritten_total_;
    if (log_writable_) {
        log_writable_ = false;
        tell(program_line(bare(said) + "; the board is still served, and its entries are counted "
                                       "until the log can be written again"));
    }
}

// A change of state to the listeners, and `told` on the lines as the throttle allows (nothing
// when it is empty).
void ServedBoard::change_state(BoardIdentity::State state, const std::string& device_ids,
                               const std::string& told) {
    if (state != state_) {
        state_ = state;
        to_listeners(BoardIdentity{setup_.port, device_ids, state});
    }
    if (told.empty()) {
        return;
    }
    ever_changed_ = true;
    state_text_ = told;
    const RunControl::TimePoint now = clock_.monotonic_now();
    if (state_changes_.happened(now)) {
        tell_untold(now, false);
    }
}

// What the throttles hold back, when their gaps have passed (or all of it at the end).
void ServedBoard::tell_untold(RunControl::TimePoint now, bool all) {
    if (state_changes_.due(now) || (all && state_changes_.untold() > 0)) {
        const std::int64_t times = state_changes_.taken(now);
        tell(program_line(times == 1
                              ? "board " + setup_.name + " " + state_text_
                              : "board " + setup_.name + " changed state " + std::to_string(times) +
                                    " times since the last line; it " + state_text_));
    }
    if (skipped_.due(now) || (all && skipped_.untold() > 0)) {
        const std::int64_t times = skipped_.taken(now);
        tell(program_line("board " + setup_.name + ": " + std::to_string(times) +
                          (times == 1 ? " read" : " reads") +
                          " skipped: the machine slept or the board answered too slowly"));
    }
}

// "is down (timeout): usb board: request 223 timed out ...", the board's own line after the
// colon (without the program's name when it has it).
std::string ServedBoard::down_text(BoardFault fault, const std::string& said) const {
    std::string down = "is down (" + std::string(fault_name(fault)) + ")";
    if (!said.empty()) {
        down += ": " + bare(said);
    }
    return down;
}

void ServedBoard::to_listeners(const Reading& reading) {
    for (const std::unique_ptr<BoardListener>& listener : listeners_) {
        listener->read(reading);
    }
}

void ServedBoard::to_listeners(BoardFault fault) {
    for (const std::unique_ptr<BoardListener>& listener : listeners_) {
        listener->failed(fault);
    }
}

void ServedBoard::to_listeners(const BoardIdentity& identity) {
    for (const std::unique_ptr<BoardListener>& listener : listeners_) {
        listener->identify(identity);
    }
}

void ServedBoard::tell(const std::string& text) {
    if (!text.empty()) {
        lines_.write(text);
    }
}

// What the board and its session said since the last call; each line whole.
std::string ServedBoard::take_diagnostics() {
    return taken_from(captured_);
}

}  // namespace ombrax
