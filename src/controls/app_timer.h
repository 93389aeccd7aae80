#pragma once

#include <QObject>
#include <QTimer>

namespace ombrax {

class TimerGroup;

// A periodic timer with the window timers' two settings: it ticks only while enabled with an
// interval above 0, so an interval of 0 stops it even while it stays enabled. Setting the interval
// restarts the period. A tick missed under load is dropped, not queued.
class AppTimer : public QObject {
    Q_OBJECT

  public:
    explicit AppTimer(TimerGroup& group, QObject* parent = nullptr);
    ~AppTimer() override;
    AppTimer(const AppTimer&) = delete;
    AppTimer& operator=(const AppTimer&) = delete;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    int interval() const { return interval_ms_; }
    // Negative intervals count as 0.
    void set_interval(int ms);

    // Whether a tick is coming: enabled, interval above 0 and the group not halted.
    bool running() const;
    // Milliseconds until the next tick, -1 when not running or asleep.
    int remaining_ms() const;

    // For a tick that knows the ticks to come have nothing to do. Neither changes the settings,
    // and setting the interval or the enabled state ends either sleep.
    // The next tick comes after `ms` (at least one interval), and the period goes on from it.
    void sleep_for(int ms);
    // No tick until wake() or a setting ends the sleep: a stopped user of the timer costs no
    // wake-ups.
    void sleep();
    // The next tick one interval from now.
    void wake();

  signals:
    void tick();

  private:
    friend class TimerGroup;
    void rearm();
    void detach_from_group();
    void on_timeout();

    TimerGroup* group_;
    QTimer timer_;
    bool enabled_ = false;
    int interval_ms_ = 0;
};

}  // namespace ombrax
