/*
 * Works out a sensor's correction from one or two measured points and writes the points back as
 * text. parse() only reads numbers; of_points() makes the checks on the points together and
 * derives gain and offset, so both ways of building a calibration keep the same rules.
 */
#include "common/calibration.h"

#include <array>
#include <cmath>

#include "common/number_text.h"

namespace ombrax {

namespace {

// The bound holds on both sides of zero and is itself allowed: -1000 and 1000 pass, 1000.1 does
// not.
constexpr double kLargestTemperature = 1000.0;

// A temperature of a point: a number, and one a thermometer can read.
std::optional<double> temperature_of(std::string_view word) {
    const std::optional<double> value = finite_number(word);
    return value && std::fabs(*value) <= kLargestTemperature ? value : std::nullopt;
}

std::string quoted(std::string_view word) {
    return "'" + std::string(word) + "'";
}

}  // namespace

std::optional<Calibration> Calibration::parse(std::string_view text, std::string& error) {
    std::vector<CalibrationPoint> points;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(", ", at), text.size());
        const std::string_view pair = text.substr(at, end - at);
        at = end + 1;
        // An empty piece comes from separators side by side, as in "25=25.3, 80=80.1", or at
        // either end of the text, and is skipped. A text without any point falls out of the loop,
        // and of_points() reports it.
        if (pair.empty()) {
            if (end == text.size() && !points.empty()) {
                break;
            }
            continue;
        }
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            error = quoted(pair) + " is not a point SENSOR=REFERENCE";
            return std::nullopt;
        }
        const std::optional<double> sensor = temperature_of(pair.substr(0, equals));
        const std::optional<double> reference = temperature_of(pair.substr(equals + 1));
        if (!sensor || !reference) {
            // The sensor's half is named first when both are bad. A second "=" ends up in the
            // reference's half and makes that the bad one.
            error = quoted(sensor ? pair.substr(equals + 1) : pair.substr(0, equals)) +
                    " is not a temperature";
            return std::nullopt;
        }
        points.push_back({*sensor, *reference});
    }
    return of_points(std::move(points), error);
}

std::optional<Calibration> Calibration::of_points(std::vector<CalibrationPoint> points,
                                                  std::string& error) {
    if (points.empty() || points.size() > 2) {
        error = points.empty() ? "a calibration needs a point SENSOR=REFERENCE"
                               : "a calibration takes one point or two";
        return std::nullopt;
    }
    Calibration calibration;
    if (points.size() == 2) {
        // Tested before the run, which is zero here too, so that a repeated point gets its own
        // message.
        if (points[0] == points[1]) {
            error = "the point " + round_trip_text(points[0].sensor) + "=" +
                    round_trip_text(points[0].reference) + " is given twice";
            return std::nullopt;
        }
        const double run = points[1].sensor - points[0].sensor;
        if (run == 0.0) {
            error = "two points at one reading (" + round_trip_text(points[0].sensor) + ")";
            return std::nullopt;
        }
        calibration.gain_ = (points[1].reference - points[0].reference) / run;
        // Written as a negated range so that a NaN gain is refused as well. The lower bound also
        // keeps sensor_reading() from dividing by zero.
        if (!(calibration.gain_ >= kLeastGain && calibration.gain_ <= kMostGain)) {
            error = "the gain " + round_trip_text(calibration.gain_) + " is outside 0.5 to 2";
            return std::nullopt;
        }
    }
    // The line goes through the first point. "25=25.3" keeps gain 1 and gets offset 0.3; with
    // "80=80.1" added the gain is 54.8 / 55, about 0.9964, and the offset about 0.391.
    calibration.offset_ = points[0].reference - calibration.gain_ * points[0].sensor;
    calibration.points_ = std::move(points);
    return calibration;
}

// parse() takes the text back only when `separator` is a comma or a space.
std::string Calibration::text(char separator) const {
    std::string text;
    for (const CalibrationPoint& point : points_) {
        if (!text.empty()) {
            text += separator;
        }
        text += round_trip_text(point.sensor) + "=" + round_trip_text(point.reference);
    }
    return text;
}

}  // namespace ombrax
