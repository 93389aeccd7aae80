#include "board/simulated_board.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "board/intel_hex.h"
#include "board/sim_script.h"
#include "board/small_file.h"
#include "common/path_text.h"

namespace ombrax {

namespace {

// The one request the board answers: the temperature read, two bytes towards the host.
constexpr std::int16_t kReadTemperatureRequest = 223;
constexpr std::int16_t kReadLength = 2;
constexpr std::int16_t kRequestFailed = 1;
constexpr std::int16_t kDownloadFailed = -1;

// The controller's whole memory is far below these; anything larger is not ours to read.
constexpr std::uintmax_t kMaxFirmwareFileBytes = 4u << 20;
constexpr std::uintmax_t kMaxScriptFileBytes = 1u << 20;

// The sensor: 1/32 degree per step, 14-bit two's complement.
constexpr double kStepsPerDegree = 32.0;
constexpr long kMinSteps = -8192;
constexpr long kMaxSteps = 8191;
constexpr std::uint16_t kFourteenBits = 0x3FFF;

// The room: a slow swing of a few tenths over half an hour, and a smaller, quicker ripple.
constexpr double kRoomCelsius = 23.0;
constexpr double kSlowSwingCelsius = 0.4;
constexpr double kSlowSwingPeriodSeconds = 30 * 60;
constexpr double kRippleCelsius = 0.1;
constexpr double kRipplePeriodSeconds = 7 * 60;
constexpr double kRipplePhase = 1.0;

constexpr const char* kScriptVariable = "OMBRIX_SIM_SCRIPT";

double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Measurement noise of about one step: -1, 0, 0 or +1 from the generator's top two bits, so the
// sequence is the same with every standard library.
long noise_steps(std::mt19937& generator) {
    switch (generator() >> 30) {
        case 0:
            return -1;
        case 3:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

struct SimulatedBoard::State {
    SimulatedBoardOptions options;
    std::ostream& diagnostics;
    double start_seconds;
    std::mt19937 noise;
    bool firmware_running = false;
    std::optional<SimScript> script;
    std::size_t requests_answered_by_script = 0;
    BoardFault last_fault = BoardFault::other;

    explicit State(SimulatedBoardOptions given)
        : options(std::move(given)),
          diagnostics(options.diagnostics != nullptr ? *options.diagnostics : std::cerr),
          start_seconds(0),
          noise(options.noise_seed) {
        if (!options.seconds) {
            options.seconds = steady_seconds;
        }
        start_seconds = options.seconds();
    }

    void report(const std::string& reason) {
        diagnostics << "simulated board: " << reason << '\n' << std::flush;
    }

    std::uint16_t room_temperature_word() {
        double elapsed = options.seconds() - start_seconds;
        if (!std::isfinite(elapsed)) {
            elapsed = 0;
        }
        constexpr double kTwoPi = 2 * std::numbers::pi;
        const double celsius =
            kRoomCelsius +
            kSlowSwingCelsius * std::sin(kTwoPi * elapsed / kSlowSwingPeriodSeconds) +
            kRippleCelsius * std::sin(kTwoPi * elapsed / kRipplePeriodSeconds + kRipplePhase);
        const long steps = std::clamp(std::lround(celsius * kStepsPerDegree) + noise_steps(noise),
                                      kMinSteps, kMaxSteps);
        return static_cast<std::uint16_t>(static_cast<std::uint16_t>(steps) & kFourteenBits);
    }
};

SimulatedBoard::SimulatedBoard(SimulatedBoardOptions options)
    : state_(std::make_unique<State>(std::move(options))) {}

SimulatedBoard::~SimulatedBoard() = default;

BoardFault SimulatedBoard::last_fault() const {
    return state_->last_fault;
}

SimulatedBoardOptions SimulatedBoard::options_from_environment() {
    SimulatedBoardOptions options;
    if (const char* script = std::getenv(kScriptVariable); script != nullptr && *script != '\0') {
        options.script_path = path_of_text(script);
    }
    return options;
}

std::int16_t SimulatedBoard::LoadFirmWare(const char* path) {
    // A new download restarts the controller: nothing answers until it has succeeded.
    State& state = *state_;
    state.firmware_running = false;
    state.script.reset();
    state.requests_answered_by_script = 0;
    state.last_fault = BoardFault::firmware;  // what any failure below is

    std::optional<SimScript> script;
    if (state.options.script_path) {
        const std::filesystem::path& script_path = *state.options.script_path;
        std::string reason;
        const auto text = read_small_file(script_path, kMaxScriptFileBytes, reason);
        if (!text) {
            state.report(path_text(script_path) + ": cannot read the script: " + reason);
            return kDownloadFailed;
        }
        SimScriptResult parsed = parse_sim_script(*text, path_text(script_path));
        if (!parsed.ok()) {
            state.report(parsed.error->describe());
            return kDownloadFailed;
        }
        if (parsed.script->firmware == SimScript::Firmware::fail) {
            state.report(path_text(script_path) + ": the script makes the firmware download fail");
            return kDownloadFailed;
        }
        script = std::move(parsed.script);
    }

    if (path == nullptr || *path == '\0') {
        state.report("no firmware file given");
        return kDownloadFailed;
    }
    const std::filesystem::path firmware_path = path_of_text(path);
    std::string reason;
    const auto text = read_small_file(firmware_path, kMaxFirmwareFileBytes, reason);
    if (!text) {
        state.report(path_text(firmware_path) + ": cannot read the firmware: " + reason);
        return kDownloadFailed;
    }
    const IntelHexResult firmware = parse_intel_hex(*text);
    if (!firmware.ok()) {
        state.report(path_text(firmware_path) + ":" + std::to_string(firmware.error->line) +
                     ": not a valid Intel HEX firmware file: " + firmware.error->message);
        return kDownloadFailed;
    }
    if (firmware.chunks.empty()) {
        state.report(path_text(firmware_path) + ": the firmware file holds no code");
        return kDownloadFailed;
    }

    state.script = std::move(script);
    state.firmware_running = true;
    return 0;
}

std::int16_t SimulatedBoard::VendorIORequest(std::int16_t request, std::int32_t value,
                                             std::int32_t index, std::int16_t direction,
                                             std::int16_t length, std::uint8_t* buffer) {
    State& state = *state_;
    state.last_fault = BoardFault::other;  // what a refusal below is
    if (!state.firmware_running) {
        state.report("request " + std::to_string(request) + " before the firmware runs");
        return kRequestFailed;
    }
    // The firmware knows the temperature read only, in monitoring (0) or power-down (1) mode.
    if (request != kReadTemperatureRequest || direction != vendor_direction::to_host ||
        length != kReadLength || buffer == nullptr || (value != 0 && value != 1) || index != 0) {
        std::ostringstream reason;
        reason << "request refused (request " << request << ", value " << value << ", index "
               << index << ", direction " << direction << ", length " << length
               << (buffer == nullptr ? ", no buffer" : "") << ")";
        state.report(reason.str());
        return kRequestFailed;
    }

    std::uint16_t word = 0;
    const std::optional<SimScriptAnswer> scripted =
        state.script ? state.script->answer_for_request(state.requests_answered_by_script++)
                     : std::nullopt;
    if (scripted) {
        if (scripted->kind == SimScriptAnswer::Kind::fail) {
            state.last_fault = BoardFault::scripted;
            return kRequestFailed;
        }
        word = scripted->word;
    } else {
        word = state.room_temperature_word();
    }
    buffer[0] = static_cast<std::uint8_t>(word >> 8);
    buffer[1] = static_cast<std::uint8_t>(word & 0xFF);
    return 0;
}

}  // namespace ombrax
