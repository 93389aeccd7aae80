/*
 * Turns the numbers of a log's figures into text, and reads a date and time back from text.
 * Temperatures pass through one rounding and formatting path, so a value and a change of it agree
 * in their decimals. Spans of time choose their units by length and build on the seconds text. The
 * list of figures draws on both and pairs the results with the captions by position. Nothing here
 * keeps state between calls.
 */
#include "logging/figure_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "board/temperature_conversion.h"
#include "common/local_time.h"
#include "common/number_text.h"
#include "logging/log_fields.h"

namespace ombrax::figure_texts {

namespace {

std::string printed(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string two_digits(std::int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

std::string temperature_text(double celsius) {
    return plain_number_text(shown_temperature(celsius));
}

std::string temperature_change_text(double celsius) {
    const std::string text = temperature_text(celsius);
    // The sign is decided on the rounded value too: a rise too small to show reads as a plain
    // zero, without a plus.
    return celsius > 0 && shown_temperature(celsius) != 0.0f ? "+" + text : text;
}

std::string rate_text(double celsius_per_minute) {
    if (celsius_per_minute == 0.0 || !std::isfinite(celsius_per_minute)) {
        return "0.0000";
    }
    // Four decimals, or as many as show three figures of a slow change: never a bare zero.
    const int decimals = std::clamp(
        2 - static_cast<int>(std::floor(std::log10(std::abs(celsius_per_minute)))), 4, 12);
    char text[64];
    std::snprintf(text, sizeof text, "%+.*f", decimals, celsius_per_minute);
    return text;
}

std::string seconds_text(std::int64_t milliseconds) {
    return printed("%.3f", static_cast<double>(milliseconds) / 1000.0);
}

std::string duration_text(std::int64_t milliseconds) {
    if (milliseconds < 0) {
        return "-" + duration_text(-milliseconds);
    }
    constexpr std::int64_t kMinute = 60'000;
    constexpr std::int64_t kHour = 60 * kMinute;
    constexpr std::int64_t kDay = 24 * kHour;
    if (milliseconds < 1000) {
        return std::to_string(milliseconds) + " ms";
    }
    if (milliseconds < kMinute) {
        return seconds_text(milliseconds) + " s";
    }
    if (milliseconds < kHour) {
        // 185,250 ms leaves 5,250 after 3 whole minutes; below ten seconds a zero is put in front:
        // "3 min 05.250 s".
        const std::int64_t seconds_part = milliseconds % kMinute;
        const std::string seconds = seconds_text(seconds_part);
        return std::to_string(milliseconds / kMinute) + " min " +
               (seconds_part < 10'000 ? "0" : "") + seconds + " s";
    }
    // Rounded to the last unit shown, never cut.
    const std::int64_t seconds = (milliseconds + 500) / 1000 * 1000;
    // The rounded value is compared, so 86,399,600 ms, which rounds up to a full day, goes on to
    // "1 d 00 h 00 min" and never reads "24 h".
    if (seconds < kDay) {
        return std::to_string(seconds / kHour) + " h " + two_digits(seconds % kHour / kMinute) +
               " min " + two_digits(seconds % kMinute / 1000) + " s";
    }
    // Rounded from the milliseconds, not from the rounded seconds: a day and 29.6 s stays at 0
    // min, where rounding twice would make it 1 min.
    const std::int64_t minutes = (milliseconds + kMinute / 2) / kMinute * kMinute;
    return std::to_string(minutes / kDay) + " d " + two_digits(minutes % kDay / kHour) + " h " +
           two_digits(minutes % kHour / kMinute) + " min";
}

std::string moment_text(std::int64_t shown_ms) {
    std::string text = civil_time_text(shown_ms);
    const std::size_t t = text.find('T');
    if (t != std::string::npos) {
        text[t] = ' ';
    }
    return text;
}

std::optional<std::int64_t> moment_of(std::string_view text) {
    // Sixteen characters are the shortest form, "2027-01-02 10:00"; the length is tested first, so
    // that text[10] exists.
    if (text.size() < 16 || (text[10] != ' ' && text[10] != 'T')) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> day = log_fields::date_ms(text.substr(0, 10));
    std::string time(text.substr(11));
    if (time.size() == 5) {
        time += ":00";
    }
    std::int64_t fraction_ms = 0;
    if (time.size() > 8) {
        const std::string_view fraction = std::string_view(time).substr(9);
        // A point without digits after it is refused, and so is a fourth digit; with digits alone
        // left, the conversion below cannot throw.
        if (time[8] != '.' || fraction.empty() || fraction.size() > 3 ||
            fraction.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        // Filled up with zeros to three digits: ".5" is 500 ms, ".25" is 250 ms.
        fraction_ms = std::stoll(std::string(fraction) + std::string(3 - fraction.size(), '0'));
        time.resize(8);
    }
    const std::optional<std::int64_t> of_day = log_fields::time_of_day_ms(time);
    if (!day || !of_day) {
        return std::nullopt;
    }
    return *day + *of_day + fraction_ms;
}

std::vector<FigureLine> figure_lines(const EntryFigures& figures, TemperatureUnit unit) {
    if (figures.entries == 0) {
        return {{kFigureCaptions[0], "0"}};
    }
    // The unit only chooses the symbol: the figures are printed as they come, without a
    // conversion.
    const std::string degrees = " " + std::string(unit_symbol(unit));
    // The order must match kFigureCaptions, since the two are paired by index.
    const std::array<std::string, kFigureCaptions.size()> values{
        std::to_string(figures.entries),
        temperature_text(figures.minimum) + degrees,
        temperature_text(figures.maximum) + degrees,
        temperature_text(figures.mean) + degrees,
        temperature_text(figures.standard_deviation()) + degrees,
        temperature_text(figures.maximum - figures.minimum) + degrees,
        figures.entries > 1 ? duration_text(figures.largest_gap_ms) : "none",
    };
    std::vector<FigureLine> lines;
    for (std::size_t index = 0; index < values.size(); ++index) {
        lines.push_back({kFigureCaptions[index], values[index]});
    }
    return lines;
}

}  // namespace ombrax::figure_texts
