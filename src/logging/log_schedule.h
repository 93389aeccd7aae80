#pragma once

// When the next log entry is due. Times are seconds since local midnight on a single-precision
// clock (0 up to just below 86400); the delay between entries is in seconds.
class LogSchedule {
  public:
    // An entry begun at this time or later resets the schedule to 0 at the end of its tick, so
    // that every tick until midnight is due once the clock has reached the delay.
    static constexpr float kDayWrap = 86000.0f;
    static constexpr double kSecondsPerDay = 86400.0;

    // Due when logging is on (switch ticked, a log path chosen) and either the delay is exactly
    // 0 or at least the delay has passed since the last entry began. A delay that reads as
    // negative makes every tick due. No side effect.
    bool entry_due(float clock, double delay, bool switch_ticked, bool has_log_path) const;

    // The clock reading taken when an entry is begun.
    void begin_entry(float clock) { last_log_time_ = clock; }

    // At the end of every tick that did not fail: an entry begun at kDayWrap or later counts as
    // begun at 0.
    void wrap_day();

    float last_log_time() const { return last_log_time_; }

  private:
    float last_log_time_ = 0.0f;
};
