#pragma once

#include "common/temperature_unit.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logging/entry_figures.h"

namespace ombrax {

// The texts of a log's figures and of the values read off it, the same in the viewer and on the
// command line: temperatures rounded as the window shows them (three decimals), times to the
// millisecond.
namespace figure_texts {

// "25.062"
std::string temperature_text(double celsius);
// "+0.125", "-2.000", "0.000"
std::string temperature_change_text(double celsius);
// A rate in degrees a minute, four decimals: "+0.0375", "0.0000".
std::string rate_text(double celsius_per_minute);
// "12.000"
std::string seconds_text(std::int64_t milliseconds);
// A span of time as a person reads it: "950 ms", "12.000 s", "3 min 20.000 s",
// "2 h 03 min 20 s", "1 d 02 h 03 min"; negative with "-".
std::string duration_text(std::int64_t milliseconds);
// A date and time as a log's row shows it: "2027-01-02 10:00:03.250".
std::string moment_text(std::int64_t shown_ms);
// The other way: "2027-01-02 10:00:03.250", with a "T" for the space too, and the seconds'
// fraction (up to milliseconds) or the seconds themselves left out; none for another text.
std::optional<std::int64_t> moment_of(std::string_view text);

// The figures of a stretch as the viewer lists them, a caption and a value each: entries,
// minimum, maximum, mean, standard deviation, peak-to-peak, largest gap.
struct FigureLine {
    std::string caption;
    std::string value;
};
// The captions, in the order of the lines; a stretch without entries has only the first.
inline constexpr std::array<const char*, 7> kFigureCaptions{
    "Entries", "Minimum", "Maximum", "Mean", "Standard deviation", "Peak-to-peak", "Largest gap"};
std::vector<FigureLine> figure_lines(const EntryFigures& figures,
                                     TemperatureUnit unit = TemperatureUnit::celsius);

}  // namespace figure_texts

}  // namespace ombrax
