#include "board/usb_comms.h"

#include <algorithm>
#include <utility>

#include "board/temperature_conversion.h"

namespace ombrax {

UsbComms::UsbComms(BoardLibrary& board, const ConversionMode& mode, BoardFailureHandler& failure,
                   std::string program_folder, WallClock wall_clock)
    : board_(board),
      mode_(mode),
      failure_(failure),
      program_folder_(std::move(program_folder)),
      wall_clock_(std::move(wall_clock)) {}

std::int16_t UsbComms::download_firmware() {
    return download_firmware(program_folder_ + kPathSeparator + std::string(kFirmwareFileName));
}

std::int16_t UsbComms::download_firmware(std::string path) {
    firmware_path_ = std::move(path);
    if (!fill_path_buffer(firmware_path_)) {
        return -1;  // the library would read a truncated path: same as a failed download
    }
    return board_.LoadFirmWare(reinterpret_cast<const char*>(path_buffer_.data()));
}

bool UsbComms::fill_path_buffer(std::string_view text) {
    path_buffer_.fill(0);
    // A text of 512 characters fits and leaves the last byte zero; one of 513 is refused, as no
    // room would be left for the ending zero.
    if (text.size() >= kPathBufferSize) {
        return false;
    }
    std::copy(text.begin(), text.end(), path_buffer_.begin());
    return true;
}

Reading UsbComms::read_temperature() {
    const std::int32_t mode_value = mode_.value == ConversionMode::kPowerDown ? 1 : 0;
    const std::int16_t result =
        board_.VendorIORequest(kTemperatureRequest, mode_value, 0, vendor_direction::to_host,
                               kTemperatureBytes, read_buffer_.data());
    if (result != 0) {
        failure_.board_failed(std::string(kCommunicationFailure));
    }
    const std::uint16_t word = static_cast<std::uint16_t>(read_buffer_[0] * 256 + read_buffer_[1]);
    last_reading_ = Reading{word, temperature_from_register(word), wall_clock_()};
    if (observer_) {
        observer_(last_reading_);
    }
    return last_reading_;
}

}  // namespace ombrax
