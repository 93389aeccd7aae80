#pragma once

class QLabel;

namespace ombrax {

class AppTimer;
class RegisterDisplay;
class RibbonToggle;
class UsbComms;

// Continuous reading: while the toggle is down, the readout is refreshed once a second.
class ContinuousReading {
  public:
    static constexpr int kIntervalMs = 1000;

    ContinuousReading(RibbonToggle& toggle, QLabel& status, AppTimer& timer, UsbComms& comms,
                      RegisterDisplay& display);

    // The toggle's click handling. No read: the first refresh comes with the first tick.
    void toggle_clicked();
    // One tick: a read, then a refresh that shows its word and reads once more.
    void tick();

  private:
    RibbonToggle& toggle_;
    QLabel& status_;
    AppTimer& timer_;
    UsbComms& comms_;
    RegisterDisplay& display_;
};

}  // namespace ombrax
