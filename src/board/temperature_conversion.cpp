#include "board/temperature_conversion.h"

#include <cmath>

#include "common/round_half_even.h"

namespace ombrax {

double exact_temperature_from_register(std::uint16_t word) {
    constexpr std::uint32_t kSignBit = 0x2000;
    const double steps =
        (word & kSignBit) != 0 ? static_cast<double>(word) - 16384.0 : static_cast<double>(word);
    return steps / 32.0;
}

float shown_temperature(double celsius) {
    return static_cast<float>(round_half_even(celsius * 1000.0) / 1000.0);
}

float temperature_from_register(std::uint16_t word) {
    // Every multiple of 1/32 fits a float.
    const auto exact = static_cast<float>(exact_temperature_from_register(word));
    // The product's fraction is exactly 0, .25, .5 or .75, so the rounding is exact.
    const double thousandths = round_half_even(static_cast<double>(exact) * 1000.0);
    return static_cast<float>(thousandths / 1000.0);
}

}  // namespace ombrax
