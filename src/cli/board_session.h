#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "board/board_failure.h"
#include "board/board_fault.h"
#include "board/board_library.h"
#include "board/conversion_mode.h"
#include "board/reading.h"
#include "board/usb_comms.h"
#include "cli/line_counting_stream.h"
#include "cli/run_control.h"

namespace ombrax {

// A failed read unwinds to the command, which ends the program with its status.
class BoardFailed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The board as the window program drives it (the same board link, loader and messages), for a
// command that ends instead of showing a message box. The board's own diagnostics go through
// `diagnostics`; when it has not named the cause of a failure, the window's message does.
class BoardSession final : private BoardFailureHandler {
  public:
    // `diagnostics` must be the stream the board writes its lines to.
    BoardSession(BoardLibrary& board, LineCountingStream& diagnostics, bool power_down,
                 std::string program_folder, std::string firmware_override);

    // Loads the firmware. False after one line on the diagnostics stream saying why.
    bool start();

    // One read. Throws BoardFailed after one line on the diagnostics stream. A word with bits
    // above the sensor's 14 is returned as read, after one warning a session.
    Reading read();

    // The cause of the last failed load or read, as the board counts it.
    BoardFault last_fault() const { return board_.last_fault(); }

  private:
    [[noreturn]] void board_failed(const std::string& message) override;
    void explain_unless_said(long lines_before, const std::string& message);

    BoardLibrary& board_;
    LineCountingStream& diagnostics_;
    ConversionMode mode_;
    std::string firmware_override_;
    UsbComms comms_;
    long lines_before_read_ = 0;
    bool wide_word_told_ = false;
};

// Loads the board (a stop then ends the program at once with the signal's status), then runs
// `work`, whose exit status it returns. A failed load or read gives kExitBoardFailure: the session
// has said why.
int with_started_board(BoardSession& board, RunControl& clock, const std::function<int()>& work);

}  // namespace ombrax
