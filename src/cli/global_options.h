#pragma once

#include <string>

#include <vector>
#include "common/temperature_scale.h"

namespace ombrax {

// The options every command takes, before or after its name.
struct GlobalOptions {
    enum class BoardKind { usb, sim };

    BoardKind board = BoardKind::usb;
    std::string sim_script;          // empty: the simulated board's own choice
    std::vector<std::string> ports;  // the boards at these USB ports (only serve takes several)
    std::string firmware;            // empty: OmbrixFW.hex beside the program
    bool power_down = false;
    // The unit temperatures are shown and written in, and the board's readings' calibration.
    TemperatureScale scale;
    std::string unit_name;         // as given (empty: none)
    std::string calibration_text;  // as given (empty: none)

    // The one board asked for; empty: the one board there is.
    std::string port() const { return ports.empty() ? std::string() : ports.front(); }
};

}  // namespace ombrax
