#include "temperature_conversion.h"

#include <cmath>

namespace {

// Round half to even, independent of the floating-point environment's rounding mode.
double round_half_even(double x) {
    const double lower = std::floor(x);
    const double fraction = x - lower;
    if (fraction > 0.5) {
        return lower + 1.0;
    }
    if (fraction < 0.5) {
        return lower;
    }
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

}  // namespace

float temperature_from_register(std::uint16_t word) {
    constexpr std::uint32_t kSignBit = 0x2000;
    const double steps =
        (word & kSignBit) != 0 ? static_cast<double>(word) - 16384.0 : static_cast<double>(word);
    const float exact = static_cast<float>(steps / 32.0);  // every multiple of 1/32 fits a float
    // The product's fraction is exactly 0, .25, .5 or .75, so the rounding is exact.
    const double thousandths = round_half_even(static_cast<double>(exact) * 1000.0);
    return static_cast<float>(thousandths / 1000.0);
}
