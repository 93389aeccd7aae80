#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_library.h"
#include "cli/board_session.h"
#include "cli/line_counting_stream.h"
#include "cli/log_entry_writer.h"
#include "cli/serve/boards/board_listener.h"
#include "cli/serve/boards/shared_lines.h"
#include "cli/slot_schedule.h"
#include "cli/system/run_control.h"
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
};

// One board of `serve` on its own schedule: loads its firmware, reads it every interval and
// keeps its series up to date. A failed read marks it down and the next read is tried at the
// next slot; a board that left the bus is loaded again when it is back at its port. State
// changes are told on `lines`, one line each; faults that repeat are counted, not told.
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

    // Steps until the clock's wait is stopped or the log cannot be written.
    void run();

    // True once an entry could not be written to the log (the line saying why is told).
    bool log_failed() const { return log_failed_; }
    const std::string& name() const { return setup_.name; }

  private:
    bool start();
    void read();
    void went_down();
    void tell_down(BoardFault fault, const std::string& said);
    void to_listeners(const Reading& reading);
    void to_listeners(BoardFault fault);
    void to_listeners(const BoardIdentity& identity);
    void tell(const std::string& text);
    std::string take_diagnostics();

    ServedBoardSetup setup_;
    RunControl& clock_;
    SharedLines& lines_;
    std::ostringstream captured_;
    LineCountingStream diagnostics_;
    std::unique_ptr<BoardLibrary> board_;
    BoardSession session_;
    std::vector<std::unique_ptr<BoardListener>> listeners_;
    std::optional<LogEntryWriter> log_;
    bool running_ = false;                  // firmware loaded and the board open
    enum class Told { nothing, up, down };  // the state last told
    Told told_ = Told::nothing;
    std::atomic<bool> log_failed_ = false;  // read by the thread that serves them all
    SlotSchedule schedule_;
    std::optional<RunControl::TimePoint> grid_start_;  // slot 0 of the reads' grid
    std::int64_t slot_ = 0;                            // the slot of the read under way
};

}  // namespace ombrax
