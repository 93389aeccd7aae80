#pragma once

#include <string>
#include <vector>

namespace ombrax {

// The options every command takes, before or after its name.
struct GlobalOptions {
    enum class BoardKind { usb, sim };

    BoardKind board = BoardKind::usb;
    std::string sim_script;          // empty: the simulated board's own choice
    std::vector<std::string> ports;  // the boards at these USB ports (only serve takes several)
    std::string firmware;            // empty: OmbrixFW.hex beside the program
    bool power_down = false;

    // The one board asked for; empty: the one board there is.
    std::string port() const { return ports.empty() ? std::string() : ports.front(); }
};

}  // namespace ombrax
