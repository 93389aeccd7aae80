#include "cli/board_session.h"

#include <utility>

namespace ombrax {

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
    lines_before_read_ = diagnostics_.lines();
    return comms_.read_temperature();
}

void BoardSession::board_failed(const std::string& message) {
    explain_unless_said(lines_before_read_, message);
    throw BoardFailed(message);
}

void BoardSession::explain_unless_said(long lines_before, const std::string& message) {
    if (diagnostics_.lines() == lines_before) {
        diagnostics_ << "ombrax-cli: " << message << '\n' << std::flush;
    }
}

}  // namespace ombrax
