#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
    // Its name in a lab of simulated boards (the port it is given): each name drifts on its
    // own, in a room a little warmer or cooler, its swing at another phase, with noise of its
    // own. Empty: the one simulated board, as it always drifted.
    std::string name;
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

    // Reads the script named by the board's own environment variable OMBRIX_SIM_SCRIPT, if set,
    // for the board of that name (script_of).
    static SimulatedBoardOptions options_from_environment(const std::string& name = {});
    // The script a board of `name` answers from, given `path`: the file itself, or in a folder
    // the file named as the board (none there: it drifts).
    static std::optional<std::filesystem::path> script_of(const std::filesystem::path& path,
                                                          const std::string& name);
    // A name a simulated board can be given: letters, digits, '.', '_' and '-', not beginning
    // with '.' or '-', at most 64 (it becomes part of file names and topics).
    static bool valid_name(std::string_view name);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ombrax
