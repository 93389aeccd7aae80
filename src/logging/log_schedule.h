#pragma once

namespace ombrax {

// When the next log entry is due. Times are seconds since local midnight on a single-precision
// clock (0 up to just below 86400); the delay between entries is in seconds.
class LogSchedule {
  public:
    static constexpr double kSecondsPerDay = 86400.0;

    // Due when logging is on (switch ticked, a log path chosen) and either the delay is exactly
    // 0 or at least the delay has passed since the last entry began, counted across midnight
    // when the clock is behind that entry. A delay that reads as negative makes every tick due.
    // No side effect.
    bool entry_due(float clock, double delay, bool switch_ticked, bool has_log_path) const;

    // Seconds from `clock` until the delay has passed since the last entry began (counted as
    // entry_due counts it); 0 or less when that moment has come.
    double seconds_until_due(float clock, double delay) const;

    // The clock reading taken when an entry is begun.
    void begin_entry(float clock) { last_log_time_ = clock; }

    float last_log_time() const { return last_log_time_; }

  private:
    float last_log_time_ = 0.0f;
};

}  // namespace ombrax
