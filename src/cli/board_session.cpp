/*
 * Loads the firmware and takes readings, leaving a line on the diagnostics stream for each
 * failure. The stream's line count is noted before each load or read; if it has not moved when the
 * failure surfaces, the session adds the general message itself. A failed load is a false result,
 * a failed read an exception, and the wrapper at the end turns both into the same exit status. The
 * load comes before the first read.
 */
#include "cli/board_session.h"

#include <utility>

#include "cli/diagnostics.h"
#include "cli/exit_status.h"
#include "common/number_text.h"

namespace ombrax {

namespace {

// The sensor's 14 bits of the register word.
constexpr std::uint16_t kSensorBits = 0x3FFF;

}  // namespace

// comms_ is handed mode_ and this object as its failure handler, so mode_ must stay declared ahead
// of comms_ in the class: members are built in declaration order.
BoardSession::BoardSession(BoardLibrary& board, LineCountingStream& diagnostics, bool power_down,
                           std::string program_folder, std::string firmware_override)
    : board_(board),
      diagnostics_(diagnostics),
      mode_{power_down ? ConversionMode::kPowerDown : ConversionMode::kMonitoring},
      firmware_override_(std::move(firmware_override)),
      comms_(board_, mode_, *this, std::move(program_folder)) {}

bool BoardSession::start() {
    const long before = diagnostics_.lines();
    const std::int16_t result = firmware_override_.empty()
                                    ? comms_.download_firmware()
                                    : comms_.download_firmware(firmware_override_);
    if (result >= 0) {
        return true;
    }
    explain_unless_said(
        before, std::string(UsbComms::kFirmwareFailure) + " (" + comms_.firmware_path() + ")");
    return false;
}

Reading BoardSession::read() {
    // Kept in a member because board_failed, the handler comms_ was given, receives only the
    // message and needs this count.
    lines_before_read_ = diagnostics_.lines();
    const Reading reading = comms_.read_temperature();
    // 0x3FFF passes, while 0x4000 leaves a bit outside the mask and warns.
    if ((reading.word & ~kSensorBits) != 0 && !wide_word_told_) {
        wide_word_told_ = true;
        tell(diagnostics_, "warning: the register word " + hex_word_text(reading.word, false) +
                               " has bits set above the sensor's 14; its temperature is shown as "
                               "read");
    }
    return reading;
}

void BoardSession::board_failed(const std::string& message) {
    explain_unless_said(lines_before_read_, message);
    throw BoardFailed(message);
}

void BoardSession::explain_unless_said(long lines_before, const std::string& message) {
    if (diagnostics_.lines() == lines_before) {
        tell(diagnostics_, message);
    }
}

int with_started_board(BoardSession& board, RunControl& clock, const std::function<int()>& work) {
    {
        // The scope closes before the work begins, so this stop behaviour covers the load alone.
        const OnStopScope interruptible(clock, RunControl::OnStop::end_interrupted);
        if (!board.start()) {
            return kExitBoardFailure;
        }
    }
    try {
        return work();
    } catch (const BoardFailed&) {
        return kExitBoardFailure;  // the board session has said why
    }
}

}  // namespace ombrax
