#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>

#include "board/board_library.h"

namespace ombrax {

// Settings of the simulated board. Everything that makes it non-deterministic is injected.
struct SimulatedBoardOptions {
    // Script that answers the requests instead of the drifting room temperature.
    std::optional<std::filesystem::path> script_path;
    // Monotonic seconds since some fixed start; the drift follows it. Default: a steady clock.
    std::function<double()> seconds;
    // Seed of the measurement noise.
    std::uint32_t noise_seed = 0x0b5a11u;
    // Where the board explains a failed download (script errors, firmware errors).
    std::ostream* diagnostics = nullptr;  // nullptr: standard error
};

// A board that runs anywhere: accepts a valid Intel HEX firmware file and answers the
// temperature read with a realistic, slowly drifting room temperature, or with a script.
class SimulatedBoard final : public BoardLibrary {
  public:
    explicit SimulatedBoard(SimulatedBoardOptions options = {});
    ~SimulatedBoard() override;

    std::int16_t LoadFirmWare(const char* path) override;
    std::int16_t VendorIORequest(std::int16_t request, std::int32_t value, std::int32_t index,
                                 std::int16_t direction, std::int16_t length,
                                 std::uint8_t* buffer) override;
    bool is_simulated() const override { return true; }
    BoardFault last_fault() const override;

    // Reads the script named by the board's own environment variable OMBRIX_SIM_SCRIPT, if set.
    static SimulatedBoardOptions options_from_environment();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ombrax
