#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "board/board_failure.h"
#include "board/board_library.h"
#include "board/conversion_mode.h"
#include "board/reading.h"

namespace ombrax {

// The board link: downloads the firmware once and reads the sensor's temperature register.
// Every read is one request to the board; nothing is cached.
class UsbComms {
  public:
    static constexpr std::string_view kFirmwareFileName = "OmbrixFW.hex";
    static constexpr std::string_view kCommunicationFailure =
        "Communication failure - Check USB connections";
    static constexpr std::string_view kFirmwareFailure =
        "Firmware failed to download-Check USB connections";
    static constexpr std::int16_t kTemperatureRequest = 223;
    static constexpr std::int16_t kTemperatureBytes = 2;  // the register word, high byte first
    static constexpr std::size_t kPathBufferSize = 513;   // 512 characters and the ending zero
    static constexpr std::size_t kReadBufferSize = 21;

#ifdef _WIN32
    static constexpr char kPathSeparator = '\\';
#else
    static constexpr char kPathSeparator = '/';
#endif

    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    // `program_folder` is the folder of the executable, as 8-bit text in the system's encoding;
    // `wall_clock` stamps each reading.
    UsbComms(BoardLibrary& board, const ConversionMode& mode, BoardFailureHandler& failure,
             std::string program_folder, WallClock wall_clock = std::chrono::system_clock::now);

    // Downloads the firmware beside the program; returns the library's result unchanged
    // (negative: failed). A path too long for the path buffer is a failed download.
    std::int16_t download_firmware();
    // The same with a firmware file chosen by the user in place of the one beside the program.
    std::int16_t download_firmware(std::string path);

    // Fills the path buffer with the text and its ending zero. Returns false, leaving the buffer
    // empty, when the text does not fit.
    bool fill_path_buffer(std::string_view text);

    // One read request in the present conversion mode; the reading becomes the last one, whose
    // word is raw_code. A failed request ends the program through the failure handler and never
    // returns.
    Reading read_temperature();

    // Called with each good reading, whoever asked for it (the alarms follow every one).
    void set_reading_observer(std::function<void(const Reading&)> observer) {
        observer_ = std::move(observer);
    }

    // The last reading, all zero before the first read.
    const Reading& last_reading() const {
        return last_reading_;
    }
    // The last register word read, 0 before the first read.
    float raw_code() const {
        return static_cast<float>(last_reading_.word);
    }

    const std::string& firmware_path() const {
        return firmware_path_;
    }
    const std::array<std::uint8_t, kPathBufferSize>& path_buffer() const {
        return path_buffer_;
    }

  private:
    BoardLibrary& board_;
    const ConversionMode& mode_;
    BoardFailureHandler& failure_;
    std::string program_folder_;
    std::string firmware_path_;
    std::array<std::uint8_t, kPathBufferSize> path_buffer_{};
    std::array<std::uint8_t, kReadBufferSize> read_buffer_{};
    WallClock wall_clock_;
    Reading last_reading_;
    std::function<void(const Reading&)> observer_;
};

}  // namespace ombrax
