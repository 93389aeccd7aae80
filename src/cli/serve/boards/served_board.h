#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_library.h"
#include "cli/alarm_watch.h"
#include "cli/board_session.h"
#include "cli/line_counting_stream.h"
#include "cli/log_entry_writer.h"
#include "cli/run_control.h"
#include "cli/serve/boards/board_listener.h"
#include "cli/serve/boards/shared_lines.h"
#include "cli/serve/boards/throttled_telling.h"
#include "cli/slot_schedule.h"
#include "logging/log_file_slot.h"
#include "logging/log_format.h"

namespace ombrax {

// What one served board is and how it is read.
struct ServedBoardSetup {
    std::string name;  // the port path ("1-2.4"), or "sim"
    std::string port;  // the port path; empty for the simulated board
    // Makes the board, which writes its diagnostics to the stream given.
    std::function<std::unique_ptr<BoardLibrary>(std::ostream& diagnostics)> make_board;
    bool power_down = false;
    std::string program_folder;
    std::string firmware;  // empty: the one beside the program
    // Between reads (0: as fast as the board answers); between attempts to take up a board that
    // is not running.
    std::chrono::nanoseconds interval = std::chrono::seconds(1);
    std::chrono::nanoseconds retry = std::chrono::seconds(1);
    // Every reading also an entry of this log, when given.
    std::optional<std::filesystem::path> log_path;
    LogFormat log_format = LogFormat::xls;
    std::unique_ptr<LogFileSlot> log_file;
    // The alarms that follow it, their events beside its log when it has one.
    AlarmOptions alarms;
    std::unique_ptr<ProgramStarter> programs;  // for the alarms' command
    TemperatureScale scale;  // the log's unit; its calibration corrects every reading
};

// Between attempts to take up a board that is not running: the interval, but never more often
// than once a second, since each attempt lists the bus.
std::chrono::nanoseconds retry_interval(std::chrono::nanoseconds interval);

// One board of `serve` on its own schedule: loads its firmware, reads it every interval and
// keeps its series up to date. A failed read marks it down and the next read is tried at the
// next slot; a board that left the bus is loaded again when it is back at its port. State
// changes are told on `lines`: a few a minute as they come, past that one line a minute with
// their count, so that a flapping board does not flood them; slots a stall passed over are told as
// a log tells them. A log that cannot be written does not stop the board: its entries are counted
// as not written, told once when it begins and once when the log takes entries again.
class ServedBoard {
  public:
    // Each reading and change of state goes to every listener.
    ServedBoard(ServedBoardSetup setup, std::vector<std::unique_ptr<BoardListener>> listeners,
                RunControl& clock, SharedLines& lines);

    // Checks the log and marks the run's start in it. False after one line saying why.
    bool begin();

    // One attempt: loads the board when it is not running, then reads it. Returns when the
    // next attempt is due.
    RunControl::TimePoint step();

    // Steps until the clock's wait is stopped; then tells what is still untold.
    void run();

    // Entries of the log not written (a full disk, say); read by the thread that serves them all.
    std::uint64_t unwritten_entries() const { return unwritten_total_; }
    const std::string& name() const { return setup_.name; }

  private:
    bool start();
    void read();
    void went_down();
    void logged(bool written);
    void change_state(BoardIdentity::State state, const std::string& device_ids,
                      const std::string& told);
    void tell_untold(RunControl::TimePoint now, bool all);
    std::string down_text(BoardFault fault, const std::string& said) const;
    void to_listeners(const Reading& reading);
    void to_listeners(BoardFault fault);
    void to_listeners(const BoardIdentity& identity);
    void tell(const std::string& text);
    std::string take_diagnostics();

    ServedBoardSetup setup_;
    RunControl& clock_;
    SharedLines& lines_;
    std::ostringstream captured_;
    std::ostringstream log_said_;  // the log writer's lines, told as the log's state allows
    LineCountingStream diagnostics_;
    std::unique_ptr<BoardLibrary> board_;
    BoardSession session_;
    std::vector<std::unique_ptr<BoardListener>> listeners_;
    std::optional<LogEntryWriter> log_;
    std::optional<AlarmWatch> alarms_;
    bool running_ = false;  // firmware loaded and the board open
    BoardIdentity::State state_ = BoardIdentity::State::absent;
    std::string device_ids_;
    bool up_ = false;            // its last read succeeded
    bool ever_changed_ = false;  // up or down told at least once
    std::string state_text_;     // "is up", "is down (timeout): ...": the state to tell
    ThrottledTelling state_changes_;
    ThrottledTelling skipped_;
    bool log_writable_ = true;
    std::uint64_t unwritten_ = 0;  // since the log last took an entry
    std::atomic<std::uint64_t> unwritten_total_ = 0;
    SlotSchedule schedule_;
    std::optional<RunControl::TimePoint> grid_start_;  // slot 0 of the reads' grid
    std::int64_t slot_ = 0;                            // the slot of the read under way
};

}  // namespace ombrax
