// Any text as a calibration, and its first bytes as a unit: it reads or names what is wrong; a
// calibration read, written back (in either form) and read again is the same, through its
// points; every value converted to a unit and back is itself within the rounding.
#include <cmath>
#include <string>

#include "common/calibration.h"
#include "common/temperature_unit.h"
#include "fuzz/fuzz_check.h"

using namespace ombrax;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz_text(data, size));
    std::string error;
    const std::optional<Calibration> calibration = Calibration::parse(text, error);
    FUZZ_CHECK(calibration.has_value() == error.empty());
    if (calibration) {
        for (const char separator : {',', ' '}) {
            const std::optional<Calibration> again =
                Calibration::parse(calibration->text(separator), error);
            FUZZ_CHECK(again && *again == *calibration);
        }
        FUZZ_CHECK(calibration->gain() >= Calibration::kLeastGain &&
                   calibration->gain() <= Calibration::kMostGain);
        for (const CalibrationPoint& point : calibration->points()) {
            FUZZ_CHECK(std::fabs(calibration->corrected(point.sensor) - point.reference) <= 1e-9);
        }
    }
    if (const std::optional<TemperatureUnit> unit =
            temperature_unit_named(text.substr(0, text.find(' ')))) {
        for (std::int64_t steps = -4096; steps < 4096; steps += 37) {
            const double shown = rounded_in_unit(steps, *unit);
            FUZZ_CHECK(std::fabs(celsius_from(shown, *unit) - static_cast<double>(steps) / 32.0) <=
                       0.0005 + 1e-9);
        }
    }
    return 0;
}
