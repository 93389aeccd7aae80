#include "common/temperature_unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/round_half_even.h"

namespace ombrax {

namespace {

// At the sensor's ends and in between, each unit rounded as the window rounds °C.
TEST(TemperatureUnit, TheSensorsEndsInEachUnitRoundedFromTheExactReading) {
    struct Case {
        std::int64_t steps;  // of 1/32 °C
        double celsius;
        double fahrenheit;
        double kelvin;
    };
    for (const Case& c : std::vector<Case>{
             {-55 * 32, -55.0, -67.0, 218.15},
             {0, 0.0, 32.0, 273.15},
             {125 * 32, 125.0, 257.0, 398.15},
             {4095, 127.969, 262.344, 401.119},  // 127.96875: °F 262.34375, a tie to even
             {-4096, -128.0, -198.4, 145.15},
             {802, 25.062, 77.112, 298.212},  // 25.0625: ties in °C (to 25.062) and °F
             {1, 0.031, 32.056, 273.181},
         }) {
        EXPECT_EQ(rounded_in_unit(c.steps, TemperatureUnit::celsius), c.celsius) << c.steps;
        EXPECT_EQ(rounded_in_unit(c.steps, TemperatureUnit::fahrenheit), c.fahrenheit) << c.steps;
        EXPECT_EQ(rounded_in_unit(c.steps, TemperatureUnit::kelvin), c.kelvin) << c.steps;
    }
    // °C as the window has always rounded it: 31.25 k thousandths is exact in a double.
    for (std::int64_t steps = -4096; steps < 4096; ++steps) {
        ASSERT_EQ(rounded_in_unit(steps, TemperatureUnit::celsius),
                  round_half_even(static_cast<double>(steps) * 31.25) / 1000.0)
            << steps;
    }
}

TEST(TemperatureUnit, NamesSymbolsAndTheWayBack) {
    EXPECT_EQ(temperature_unit_named("f"), TemperatureUnit::fahrenheit);
    EXPECT_EQ(temperature_unit_named("K"), TemperatureUnit::kelvin);
    EXPECT_EQ(temperature_unit_named("°C"), std::nullopt);
    EXPECT_EQ(unit_symbol(TemperatureUnit::fahrenheit), "\u00B0F");
    EXPECT_EQ(unit_suffix(TemperatureUnit::kelvin), "k");
    for (const TemperatureUnit unit :
         {TemperatureUnit::celsius, TemperatureUnit::fahrenheit, TemperatureUnit::kelvin}) {
        for (const double celsius : {-128.0, -55.0, 0.0, 25.0625, 127.96875}) {
            EXPECT_NEAR(celsius_from(in_unit(celsius, unit), unit), celsius, 1e-12);
            EXPECT_NEAR(celsius_from(rounded_in_unit(celsius, unit), unit), celsius, 0.0005);
        }
    }
    EXPECT_DOUBLE_EQ(difference_in_unit(2.0, TemperatureUnit::fahrenheit), 3.6);
    EXPECT_DOUBLE_EQ(difference_in_unit(2.0, TemperatureUnit::kelvin), 2.0);
}

}  // namespace

}  // namespace ombrax
