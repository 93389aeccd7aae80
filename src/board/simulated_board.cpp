/*
 * Plays the evaluation board in software, so that callers of the board library can run without
 * hardware. LoadFirmWare has to succeed first: it checks the script, if one is set, and the
 * firmware file, and only then marks the firmware as running. VendorIORequest refuses requests
 * until then, and afterwards takes each word from the script or from a computed room temperature.
 * Both work on one State, which has no lock, so calls on the same board must not overlap.
 */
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
// Both calls return 0 for success; a failed request gives 1 and a failed download -1.
constexpr std::int16_t kRequestFailed = 1;
constexpr std::int16_t kDownloadFailed = -1;

// The controller's whole memory is far below these; anything larger is not ours to read.
constexpr std::uintmax_t kMaxFirmwareFileBytes = 4u << 20;
constexpr std::uintmax_t kMaxScriptFileBytes = 1u << 20;

// The sensor: 1/32 degree per step, 14-bit two's complement.
constexpr double kStepsPerDegree = 32.0;
// The range of a signed 14-bit number: -8192 / 32 is -256 °C, and 8191 / 32 is just under 256 °C.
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
    // The generator gives 32 bits, so the shift leaves 0 to 3, equally likely: one reading in four
    // is a step low and one in four a step high.
    switch (generator() >> 30) {
        case 0:
            return -1;
        case 3:
            return 1;
        default:
            return 0;
    }
}

// FNV-1a: the same on every platform and standard library, so a name always drifts alike.
std::uint32_t name_hash(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed, and the
        // same name would hash differently there. The product is meant to wrap at 32 bits.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

// A named board's room: up to 1.5 °C either side, in steps of 1/16 °C, and its swing's phase.
struct RoomOf {
    double offset_celsius = 0.0;
    double phase = 0.0;
    std::uint32_t noise_seed = 0;
};
// An unnamed board gets no offset or phase and the seed from the options. A named one ignores that
// seed and uses its hash, so its noise depends on the name alone.
RoomOf room_of(const std::string& name, std::uint32_t default_seed) {
    if (name.empty()) {
        return {0.0, 0.0, default_seed};
    }
    const std::uint32_t hash = name_hash(name);
    // A hash of 1000 gives 1000 % 49 = 20, so (20 - 24) / 16 = -0.25 °C, and (1000 >> 8) % 360 = 3
    // degrees of phase. The cast to int comes before the subtraction because an unsigned 20 - 24
    // would wrap.
    return {static_cast<double>(static_cast<int>(hash % 49) - 24) / 16.0,
            2 * std::numbers::pi * static_cast<double>((hash >> 8) % 360) / 360.0, hash};
}

}  // namespace

struct SimulatedBoard::State {
    // Declared first because the initialisers of diagnostics and room read it; noise in turn needs
    // room. Keep this order.
    SimulatedBoardOptions options;
    // Only a reference: a stream given in the options has to outlive the board.
    std::ostream& diagnostics;
    double start_seconds;
    RoomOf room;
    std::mt19937 noise;
    bool firmware_running = false;
    std::optional<SimScript> script;
    std::size_t requests_answered_by_script = 0;
    BoardFault last_fault = BoardFault::other;

    explicit State(SimulatedBoardOptions given)
        : options(std::move(given)),
          diagnostics(options.diagnostics != nullptr ? *options.diagnostics : std::cerr),
          start_seconds(0),
          room(room_of(options.name, options.noise_seed)),
          noise(room.noise_seed) {
        if (!options.seconds) {
            options.seconds = steady_seconds;
        }
        // Read after the default clock is filled in, since calling an empty std::function throws.
        // Elapsed time counts from here, not from the firmware download.
        start_seconds = options.seconds();
    }

    void report(const std::string& reason) {
        diagnostics << "simulated board: " << reason << '\n' << std::flush;
    }

    // Each call draws once from the noise generator, so the readings depend on how many came
    // before as well as on the clock.
    std::uint16_t room_temperature_word() {
        double elapsed = options.seconds() - start_seconds;
        // The clock can be injected. An infinite or NaN time would make the sines NaN, which
        // std::lround cannot turn into a usable number.
        if (!std::isfinite(elapsed)) {
            elapsed = 0;
        }
        constexpr double kTwoPi = 2 * std::numbers::pi;
        const double celsius =
            kRoomCelsius + room.offset_celsius +
            kSlowSwingCelsius * std::sin(kTwoPi * elapsed / kSlowSwingPeriodSeconds + room.phase) +
            kRippleCelsius *
                std::sin(kTwoPi * elapsed / kRipplePeriodSeconds + kRipplePhase + room.phase);
        // For an unnamed board at time zero, 23 + 0.1 * sin(1) is about 23.084 °C or 738.7 steps.
        // That rounds to 739, the word 0x02E3, before the noise moves it by at most one.
        const long steps = std::clamp(std::lround(celsius * kStepsPerDegree) + noise_steps(noise),
                                      kMinSteps, kMaxSteps);
        // Keeps the low 14 bits of the two's complement: -32 steps (-1 °C) is 0xFFE0 in 16 bits
        // and becomes 0x3FE0.
        return static_cast<std::uint16_t>(static_cast<std::uint16_t>(steps) & kFourteenBits);
    }
};

SimulatedBoard::SimulatedBoard(SimulatedBoardOptions options)
    : state_(std::make_unique<State>(std::move(options))) {}

SimulatedBoard::~SimulatedBoard() = default;

BoardFault SimulatedBoard::last_fault() const {
    return state_->last_fault;
}

SimulatedBoardOptions SimulatedBoard::options_from_environment(const std::string& name) {
    SimulatedBoardOptions options;
    options.name = name;
    // A variable that is set but empty counts as unset.
    if (const char* script = std::getenv(kScriptVariable); script != nullptr && *script != '\0') {
        options.script_path = script_of(path_of_text(script), name);
    }
    return options;
}

std::optional<std::filesystem::path> SimulatedBoard::script_of(const std::filesystem::path& path,
                                                               const std::string& name) {
    std::error_code error;
    // With an error code given, a path that cannot be examined yields false instead of an
    // exception.
    if (!std::filesystem::is_directory(path, error)) {
        return path;  // a file (or nothing there: its download says so)
    }
    if (name.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path named = path / path_of_text(name);
    return std::filesystem::exists(named, error) ? std::optional(named) : std::nullopt;
}

bool SimulatedBoard::valid_name(std::string_view name) {
    constexpr std::size_t kLongestName = 64;
    // A name that passes is neither "." nor ".." and holds no path separator, so it stays one
    // component when script_of appends it to the folder.
    if (name.empty() || name.size() > kLongestName || name.front() == '.' || name.front() == '-') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        // Spelled out as ranges because std::isalnum depends on the locale and is undefined for
        // negative char values.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

std::int16_t SimulatedBoard::LoadFirmWare(const char* path) {
    // A new download restarts the controller: nothing answers until it has succeeded.
    State& state = *state_;
    state.firmware_running = false;
    state.script.reset();
    state.requests_answered_by_script = 0;
    state.last_fault = BoardFault::firmware;  // what any failure below is

    // Held in a local until the firmware has passed too, so a download that fails halfway leaves
    // no script in the state.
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
    // A file with nothing but an end-of-file record is valid Intel HEX, yet there would be nothing
    // to run.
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
    // Set before the checks so that each refusal carries it; only a failure the script asks for
    // replaces it further down.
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
    // The counter moves only for requests that passed the checks above, so a refused one uses up
    // no answer, while a scripted failure does.
    const std::optional<SimScriptAnswer> scripted =
        state.script ? state.script->answer_for_request(state.requests_answered_by_script++)
                     : std::nullopt;
    // A script without answers yields none, and the board then falls back to the drifting
    // temperature.
    if (scripted) {
        if (scripted->kind == SimScriptAnswer::Kind::fail) {
            // Lets a caller of last_fault() tell a failure the script asked for from a refused
            // request; nothing is written to the diagnostics here.
            state.last_fault = BoardFault::scripted;
            return kRequestFailed;
        }
        word = scripted->word;
    } else {
        word = state.room_temperature_word();
    }
    // High byte first, as Reading expects: 0x02E3 goes out as 0x02, 0xE3. The length check above
    // has made sure that the caller asked for two bytes.
    buffer[0] = static_cast<std::uint8_t>(word >> 8);
    buffer[1] = static_cast<std::uint8_t>(word & 0xFF);
    return 0;
}

}  // namespace ombrax
