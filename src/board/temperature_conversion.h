#pragma once

#include <cstdint>

namespace ombrax {

// The sensor's register word in degrees Celsius: bit 13 is the sign of a two's-complement number
// of 1/32-degree steps in bits 13..0. The word is used whole: bits 15 and 14, should the board
// ever set them, enter the result. Rounded to three decimals, ties to the even third decimal.
float temperature_from_register(std::uint16_t word);

// A temperature in degrees rounded as the window shows one: three decimals, ties to the even
// third decimal (a mean of readings, say).
float shown_temperature(double celsius);

// The same word's value unrounded: a whole multiple of 1/32 degree, exact in a double.
double exact_temperature_from_register(std::uint16_t word);

}  // namespace ombrax
