#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ombrax {

// The units a temperature is shown in. The program reads, keeps and computes in °C; a unit is
// how a value is shown and printed (Prometheus keeps its _celsius, the exporters' base unit).
enum class TemperatureUnit { celsius, fahrenheit, kelvin };
// Every unit, in the order of its value: a list of them is indexed by the unit.
inline constexpr std::array kTemperatureUnits{TemperatureUnit::celsius, TemperatureUnit::fahrenheit,
                                              TemperatureUnit::kelvin};

// "C", "F" or "K" (either case); none for another word.
std::optional<TemperatureUnit> temperature_unit_named(std::string_view name);
// "°C", "°F", "K": after a value.
std::string_view unit_symbol(TemperatureUnit unit);
// "c", "f", "k": the ending of a column's name ("temperature_f").
std::string_view unit_suffix(TemperatureUnit unit);

// A temperature in `unit` and back, exact in a double's precision.
double in_unit(double celsius, TemperatureUnit unit);
double celsius_from(double value, TemperatureUnit unit);
// A difference of temperatures (a standard deviation, a span) in `unit`.
double difference_in_unit(double celsius, TemperatureUnit unit);

// A value rounded as the window rounds °C, three decimals with ties to the even third, from the
// exact value, never from a rounded °C: a reading given in 1/32 °C steps (its register's
// value) is rounded from the exact fraction, so that no binary digit decides a tie.
double rounded_in_unit(std::int64_t thirty_seconds, TemperatureUnit unit);
// Any other value (a mean, a corrected reading): rounded from its double.
double rounded_in_unit(double celsius, TemperatureUnit unit);

}  // namespace ombrax
