#include "cli/serve/boards/served_board.h"

#include <utility>

#include "board/board_fault.h"
#include "cli/diagnostics.h"

namespace ombrax {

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
      schedule_(setup_.interval, std::nullopt, SlotSchedule::CatchUp::next_unbegun) {
    to_listeners(BoardIdentity{setup_.port, "", BoardIdentity::State::absent});
    if (setup_.log_path && setup_.log_file) {
        log_.emplace(*setup_.log_path, setup_.log_format, clock_, *setup_.log_file, captured_);
    }
}

bool ServedBoard::begin() {
    if (log_ && !log_->begin()) {
        tell(take_diagnostics());
        log_failed_ = true;
        return false;
    }
    return true;
}

RunControl::TimePoint ServedBoard::step() {
    const RunControl::TimePoint started = clock_.monotonic_now();
    if (!grid_start_) {
        grid_start_ = started;
    }
    if (!running_ && !start()) {
        return started + setup_.retry;
    }
    read();
    const RunControl::TimePoint now = clock_.monotonic_now();
    if (!running_) {
        return now + setup_.retry;
    }
    // The next slot of the grid; slots that a slow read passed over are skipped.
    slot_ = schedule_.next_after(slot_, now - *grid_start_).slot;
    return std::max(now, *grid_start_ + schedule_.slot_offset(slot_));
}

void ServedBoard::run() {
    RunControl::TimePoint due = clock_.monotonic_now();
    while (!log_failed_ && clock_.wait_until(due)) {
        due = step();
    }
}

bool ServedBoard::start() {
    if (!session_.start()) {
        went_down();
        return false;
    }
    running_ = true;
    to_listeners(BoardIdentity{setup_.port, board_->device_ids(), BoardIdentity::State::running});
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
            log_failed_ = !log_->write_entry(read_board);
        } else {
            read_board();
        }
        tell(take_diagnostics());  // a warning about the word, a note about the log
        if (log_failed_) {
            return;
        }
        to_listeners(reading);
        if (told_ != Told::up) {
            told_ = Told::up;
            tell(program_line("board " + setup_.name + " is up"));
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
    const bool gone = fault == BoardFault::absent || fault == BoardFault::disconnected;
    running_ = running_ && !gone;
    to_listeners(
        BoardIdentity{setup_.port, gone ? "" : board_->device_ids(),
                      gone ? BoardIdentity::State::absent : BoardIdentity::State::failing});
    if (told_ != Told::down) {
        told_ = Told::down;
        tell_down(fault, said);
    }
}

// "ombrax-cli: board 1-2.4 is down (timeout): usb board: request 223 timed out ...", the board's
// own line after the colon (without the program's name when it has it).
void ServedBoard::tell_down(BoardFault fault, const std::string& said) {
    std::string down = "board " + setup_.name + " is down (" + std::string(fault_name(fault)) + ")";
    if (!said.empty()) {
        // take_diagnostics ends what was said with a line end, which program_line gives again.
        const std::string_view line = without_program_name(said);
        down += ": " + std::string(line.substr(0, line.size() - 1));
    }
    tell(program_line(down));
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
    std::string said = captured_.str();
    captured_.str({});
    if (!said.empty() && said.back() != '\n') {
        said += '\n';
    }
    return said;
}

}  // namespace ombrax
