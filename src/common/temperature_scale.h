#pragma once

#include <cstdint>
#include <optional>

#include "common/calibration.h"
#include "common/temperature_unit.h"

namespace ombrax {

// How a reading is shown, printed and logged: corrected by a calibration when one is on, then
// in a unit, rounded as the window rounds °C.
struct TemperatureScale {
    TemperatureUnit unit = TemperatureUnit::celsius;
    std::optional<Calibration> calibration;

    // °C without a calibration: the readings as they always were.
    bool plain() const { return unit == TemperatureUnit::celsius && !calibration; }

    // A reading of the sensor (°C, exact) as shown: without a calibration a whole number of
    // 1/32 °C is rounded from its exact fraction.
    double shown(double sensor_celsius) const;
    // The same, unrounded: a mean's or a span's value before its own rounding.
    double exact(double sensor_celsius) const;
    // A reading of the sensor corrected, still in °C: what limits and alarms are set against.
    double corrected(double sensor_celsius) const {
        return calibration ? calibration->corrected(sensor_celsius) : sensor_celsius;
    }
    // A difference of readings (a standard deviation) as shown, in the unit and the gain.
    double shown_difference(double celsius) const;

    // The scale as a line: shown = gain × sensor + offset (both conversions are affine).
    struct Line {
        double gain = 1.0;
        double offset = 0.0;
    };
    Line line() const;

    bool operator==(const TemperatureScale&) const = default;
};

}  // namespace ombrax
