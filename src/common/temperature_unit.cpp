/*
 * Converts °C to and from the display units and rounds to thousandths. Readings in whole 1/32 °C
 * steps stay integer fractions until one final rounding, while other values are converted in
 * floating point first. The switches leave °C to the return after them, which also catches values
 * outside the enum.
 */
#include "common/temperature_unit.h"

#include <cmath>

#include "common/round_half_even.h"

namespace ombrax {

namespace {

// num / den rounded to a whole number, a half to the even neighbour; den > 0.
std::int64_t rounded_quotient(std::int64_t num, std::int64_t den) {
    std::int64_t quotient = num / den;
    std::int64_t rest = num % den;
    // Division truncates toward zero, so a negative rest is lifted to make the quotient a floor:
    // -5 / 2 gives -2 rest -1, which becomes -3 rest 1.
    if (rest < 0) {
        rest += den;
        --quotient;
    }
    // On a tie only an odd quotient moves up: -3 rest 1 of 2 becomes -2, while 62 rest 16 of 32
    // stays 62.
    if (2 * rest > den || (2 * rest == den && quotient % 2 != 0)) {
        ++quotient;
    }
    return quotient;
}

}  // namespace

std::optional<TemperatureUnit> temperature_unit_named(std::string_view name) {
    if (name == "C" || name == "c") {
        return TemperatureUnit::celsius;
    }
    if (name == "F" || name == "f") {
        return TemperatureUnit::fahrenheit;
    }
    if (name == "K" || name == "k") {
        return TemperatureUnit::kelvin;
    }
    return std::nullopt;
}

std::string_view unit_symbol(TemperatureUnit unit) {
    switch (unit) {
        case TemperatureUnit::fahrenheit:
            return "\u00B0F";
        case TemperatureUnit::kelvin:
            return "K";
        case TemperatureUnit::celsius:
            break;
    }
    return "\u00B0C";
}

std::string_view unit_suffix(TemperatureUnit unit) {
    switch (unit) {
        case TemperatureUnit::fahrenheit:
            return "f";
        case TemperatureUnit::kelvin:
            return "k";
        case TemperatureUnit::celsius:
            break;
    }
    return "c";
}

double in_unit(double celsius, TemperatureUnit unit) {
    switch (unit) {
        case TemperatureUnit::fahrenheit:
            return celsius * 1.8 + 32.0;
        case TemperatureUnit::kelvin:
            return celsius + 273.15;
        case TemperatureUnit::celsius:
            break;
    }
    return celsius;
}

double celsius_from(double value, TemperatureUnit unit) {
    switch (unit) {
        case TemperatureUnit::fahrenheit:
            return (value - 32.0) / 1.8;
        case TemperatureUnit::kelvin:
            return value - 273.15;
        case TemperatureUnit::celsius:
            break;
    }
    return value;
}

double difference_in_unit(double celsius, TemperatureUnit unit) {
    // The zero-point shifts of 32 and 273.15 cancel in a difference, and a kelvin is as large as a
    // degree Celsius.
    return unit == TemperatureUnit::fahrenheit ? celsius * 1.8 : celsius;
}

double rounded_in_unit(std::int64_t thirty_seconds, TemperatureUnit unit) {
    // Thousandths of the unit as a fraction: °C k/32, °F 9k/160 + 32, K k/32 + 273.15.
    std::int64_t milli = 0;
    switch (unit) {
        case TemperatureUnit::fahrenheit:
            // The 32 °F shift joins the numerator so that rounding happens once: 801 steps give
            // 12329000 / 160 = 77056.25, shown as 77.056.
            milli = rounded_quotient(9000 * thirty_seconds + std::int64_t{160} * 32000, 160);
            break;
        case TemperatureUnit::kelvin:
            milli = rounded_quotient(1000 * thirty_seconds + std::int64_t{32} * 273150, 32);
            break;
        case TemperatureUnit::celsius:
            milli = rounded_quotient(1000 * thirty_seconds, 32);
            break;
    }
    return static_cast<double>(milli) / 1000.0;
}

double rounded_in_unit(double celsius, TemperatureUnit unit) {
    return round_half_even(in_unit(celsius, unit) * 1000.0) / 1000.0;
}

}  // namespace ombrax
