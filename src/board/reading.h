#pragma once

#include <chrono>
#include <cstdint>

namespace ombrax {

// One reading of the sensor, as the board link hands it on to the views, the log and the
// command line.
struct Reading {
    // The temperature register word: the first byte the board sent times 256 plus the second.
    std::uint16_t word = 0;
    // Degrees Celsius, rounded to three decimals (see temperature_from_register).
    float temperature = 0.0f;
    // When the board answered, on the wall clock.
    std::chrono::system_clock::time_point taken;
};

}  // namespace ombrax
