#include "chart/chart_axis.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>

namespace ombrax {

namespace chart_axis {

namespace {

// How far beyond the limits a row may lie, in plot heights: far enough for the slope of a line
// that leaves the plot to look right, near enough to stay a sane pixel coordinate.
constexpr double kOverflowHeights = 8.0;

// A list of ticks longer than this means the step was lost in rounding (a tiny span at a huge
// magnitude); the limits alone are shown then.
constexpr int kTickCountGuard = 4;

// 10 to the power `exponent` as the nearest double. std::pow is not correctly rounded in every C
// library (MinGW's gives 1.0000000000000004e308 for 10^308); reading the decimal text is.
double power_of_ten(int exponent) {
    const std::string text = "1e" + std::to_string(exponent);
    double value = 0.0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc()) {
        return std::pow(10.0, exponent);  // beyond the doubles: 0 or infinity, as pow gives
    }
    return value;
}

// Halves first, so that limits near the largest double do not overflow their difference.
double half_difference(double a, double b) {
    return a / 2.0 - b / 2.0;
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

}  // namespace

double value_to_row(double value, double top_value, double bottom_value, double top_row,
                    double bottom_row) {
    const double middle = (top_row + bottom_row) / 2.0;
    if (!std::isfinite(top_value) || !std::isfinite(bottom_value) || std::isnan(value)) {
        return middle;
    }
    const double half_span = half_difference(top_value, bottom_value);
    if (half_span == 0.0) {
        return middle;
    }
    // 0 at the top limit, 1 at the bottom limit, whichever order they come in.
    double fraction = half_difference(top_value, value) / half_span;
    fraction = std::clamp(fraction, -kOverflowHeights, 1.0 + kOverflowHeights);
    return top_row + fraction * (bottom_row - top_row);
}

std::vector<double> nice_ticks(double first_limit, double second_limit, int max_count) {
    if (!std::isfinite(first_limit) || !std::isfinite(second_limit)) {
        return {};
    }
    const double low = std::min(first_limit, second_limit);
    const double high = std::max(first_limit, second_limit);
    if (low == high) {
        return {low};
    }
    max_count = std::max(max_count, 2);
    const double raw_step = half_difference(high, low) / max_count * 2.0;
    if (!(raw_step > 0.0) || !std::isfinite(raw_step)) {
        return {low, high};
    }
    const double power = power_of_ten(static_cast<int>(std::floor(std::log10(raw_step))));
    double step = 10.0 * power;
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (multiple * power >= raw_step) {
            step = multiple * power;
            break;
        }
    }
    if (!(step > 0.0) || !std::isfinite(step)) {
        return {low, high};
    }
    // A hair of tolerance, so that a limit that is itself a multiple of the step survives the
    // division's rounding (0.3 / 0.05 gives 5.999...).
    const double first = std::ceil(low / step - 1e-9);
    const double last = std::floor(high / step + 1e-9);
    if (!(last - first < static_cast<double>(kTickCountGuard) * max_count)) {
        return {low, high};
    }
    // Counted in integers: near 2^53, adding 1.0 to a double may not move it.
    const auto count = static_cast<int>(last - first) + 1;
    std::vector<double> ticks;
    for (int k = 0; k < count; ++k) {
        double tick = (first + k) * step;
        if (std::abs(tick) < step * 1e-9) {
            tick = 0.0;  // no "-0" from a rounding error
        }
        tick = std::clamp(tick, low, high);
        if (ticks.empty() || tick > ticks.back()) {  // rounding at a huge magnitude may repeat one
            ticks.push_back(tick);
        }
    }
    return ticks;
}

std::vector<double> labelled_values(double first_limit, double second_limit, int max_count) {
    std::vector<double> ticks = nice_ticks(first_limit, second_limit, max_count);
    if (!std::isfinite(first_limit) || !std::isfinite(second_limit)) {
        return ticks;
    }
    const double low = std::min(first_limit, second_limit);
    const double high = std::max(first_limit, second_limit);
    if (low == high) {
        return {low};
    }
    const double step = ticks.size() >= 2 ? ticks[1] - ticks[0] : half_difference(high, low) * 2;
    const double crowd = step / 2.0;
    std::vector<double> values{low};
    for (const double tick : ticks) {
        if (tick - low >= crowd && high - tick >= crowd) {
            values.push_back(tick);
        }
    }
    values.push_back(high);
    return values;
}

std::string scale_label(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%g", value);
    return text.data();
}

std::string format_time_of_day(std::string_view format, std::int64_t seconds_of_day) {
    constexpr std::int64_t kDay = std::int64_t{24} * 60 * 60;
    const std::int64_t seconds = ((seconds_of_day % kDay) + kDay) % kDay;
    const auto two_digits = [](std::int64_t n) {
        return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    };
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            text += format[i];
            continue;
        }
        const char field = format[i + 1];
        switch (field) {
            case 'H':
                text += two_digits(seconds / 3600);
                break;
            case 'M':
                text += two_digits(seconds / 60 % 60);
                break;
            case 'S':
                text += two_digits(seconds % 60);
                break;
            case '%':
                text += '%';
                break;
            default:
                text += '%';
                text += field;
                break;
        }
        ++i;
    }
    return text;
}

TimeWindow visible_time_window(std::int64_t origin_ms, std::int64_t newest_ms,
                               std::int64_t span_ms) {
    span_ms = std::max<std::int64_t>(span_ms, 1);
    const std::int64_t end = std::max(origin_ms + span_ms, newest_ms);
    return {end - span_ms, end};
}

std::int64_t time_tick_step_ms(std::int64_t span_ms, double width_px, double min_spacing_px) {
    // Up to half a day, then whole days and weeks (a log reviewed whole spans weeks).
    static constexpr std::array<std::int64_t, 21> kSteps{
        1'000,      2'000,      5'000,      10'000,     15'000,      30'000,      60'000,
        120'000,    300'000,    600'000,    900'000,    1'800'000,   3'600'000,   7'200'000,
        10'800'000, 21'600'000, 43'200'000, 86'400'000, 172'800'000, 604'800'000, 1'209'600'000};
    if (span_ms <= 0 || !(width_px > 0.0)) {
        return kSteps.back();
    }
    const double px_per_ms = width_px / static_cast<double>(span_ms);
    for (const std::int64_t step : kSteps) {
        if (static_cast<double>(step) * px_per_ms >= min_spacing_px) {
            return step;
        }
    }
    return kSteps.back();
}

std::vector<std::int64_t> time_ticks(TimeWindow window, std::int64_t step_ms,
                                     std::int64_t local_offset_ms) {
    constexpr std::size_t kMaxTicks = 1000;
    std::vector<std::int64_t> ticks;
    if (step_ms <= 0 || window.end_ms < window.start_ms) {
        return ticks;
    }
    const std::int64_t local_start = window.start_ms + local_offset_ms;
    std::int64_t local = floor_div(local_start, step_ms) * step_ms;
    if (local < local_start) {
        local += step_ms;
    }
    for (std::int64_t tick = local - local_offset_ms;
         tick <= window.end_ms && ticks.size() < kMaxTicks; tick += step_ms) {
        ticks.push_back(tick);
    }
    return ticks;
}

}  // namespace chart_axis

}  // namespace ombrax
