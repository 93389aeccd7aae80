#pragma once

namespace ombrax {

// Local time of day, as the logging shows it.
struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
};

// The wall clock. Seam: tests drive time themselves.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual TimeOfDay time_of_day() const = 0;

    // Seconds since local midnight, 0 up to just below 86400.
    double seconds_since_midnight() const {
        const TimeOfDay t = time_of_day();
        return t.hours * 3600.0 + t.minutes * 60.0 + t.seconds + t.milliseconds / 1000.0;
    }
};

class SystemClock final : public Clock {
  public:
    TimeOfDay time_of_day() const override;
};

}  // namespace ombrax
