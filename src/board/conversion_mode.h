#pragma once

#include <cstdint>

namespace ombrax {

// The sensor's conversion mode as the mode option buttons set it: -1 power-down, 0 monitoring.
// The readout owns the value; the board link reads it for every request.
struct ConversionMode {
    static constexpr std::int16_t kPowerDown = -1;
    static constexpr std::int16_t kMonitoring = 0;

    std::int16_t value = kMonitoring;
};

}  // namespace ombrax
