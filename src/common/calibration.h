#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrax {

// A correction of the sensor's reading to a reference thermometer's, from one point (an offset)
// or two (a line through both: gain and offset), each a pair of the sensor's reading and the
// reference's at the same moment, in °C. Written "S=R" or "S=R,S=R" ("25=25.3,80=80.1").
// A log says which one it was written with, so that the sensor's own reading can be got back.
struct CalibrationPoint {
    double sensor = 0.0;
    double reference = 0.0;
    bool operator==(const CalibrationPoint&) const = default;
};

class Calibration {
  public:
    static constexpr double kLeastGain = 0.5;
    static constexpr double kMostGain = 2.0;

    // The calibration of `text`, or what is wrong with it ("'x' is not a temperature", "25 is
    // given twice", "two points at one reading (25)", "the gain 3.1 is outside 0.5 to 2"); the
    // points are parted by "," or by blanks (the form a log writes them in).
    static std::optional<Calibration> parse(std::string_view text, std::string& error);
    // From one or two points; none, with the error, as for parse().
    static std::optional<Calibration> of_points(std::vector<CalibrationPoint> points,
                                                std::string& error);

    double gain() const { return gain_; }
    double offset() const { return offset_; }
    const std::vector<CalibrationPoint>& points() const { return points_; }

    // The reference's temperature for the sensor's reading, and back.
    double corrected(double sensor_celsius) const { return gain_ * sensor_celsius + offset_; }
    double sensor_reading(double corrected_celsius) const {
        return (corrected_celsius - offset_) / gain_;
    }

    // "25=25.3,80=80.1" (shortest numbers that read back the same), parted by `separator`.
    std::string text(char separator = ',') const;

    bool operator==(const Calibration& other) const { return points_ == other.points_; }

  private:
    std::vector<CalibrationPoint> points_;
    double gain_ = 1.0;
    double offset_ = 0.0;
};

}  // namespace ombrax
