/*
 * Turns sensor readings in °C into displayed values: calibration first, then the unit, then
 * rounding to thousandths.
 */
#include "common/temperature_scale.h"

#include <cmath>

#include "common/round_half_even.h"

namespace ombrax {

double TemperatureScale::exact(double sensor_celsius) const {
    return in_unit(corrected(sensor_celsius), unit);
}

double TemperatureScale::shown(double sensor_celsius) const {
    const double steps = sensor_celsius * 32.0;
    // Multiplying by 32 is exact in a double, so 25.0625 gives 802 and takes the integer route.
    // The 1e15 bound keeps the later product with 9000 within 64 bits.
    if (!calibration && steps == std::floor(steps) && std::fabs(steps) < 1e15) {
        return rounded_in_unit(static_cast<std::int64_t>(steps), unit);
    }
    return round_half_even(exact(sensor_celsius) * 1000.0) / 1000.0;
}

TemperatureScale::Line TemperatureScale::line() const {
    const double unit_gain = difference_in_unit(1.0, unit);
    const double unit_offset = in_unit(0.0, unit);
    if (!calibration) {
        return {unit_gain, unit_offset};
    }
    return {unit_gain * calibration->gain(), unit_gain * calibration->offset() + unit_offset};
}

double TemperatureScale::shown_difference(double celsius) const {
    // An offset cancels out between two readings, so only the gain applies.
    const double gained = calibration ? celsius * calibration->gain() : celsius;
    return round_half_even(difference_in_unit(gained, unit) * 1000.0) / 1000.0;
}

}  // namespace ombrax
