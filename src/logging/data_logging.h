#pragma once

#include <memory>

#include "logging/log_creation.h"
#include "logging/log_file_slot.h"
#include "logging/logging_panel.h"
#include "logging/logging_tick.h"

namespace ombrax {

class Clock;
class UsbComms;

// Logging to file, put together: the shared state, the one file slot, the logging tick with its
// switch, and "Make New Log", wired to the panel's controls.
class DataLogging {
  public:
    // Entries are written in `scale`, the window's unit and calibration.
    DataLogging(const LoggingPanel& panel, Clock& clock, UsbComms& comms, LoggingPrompts prompts,
                NumberFormat format, const TemperatureScale& scale,
                std::unique_ptr<LogFileSlot> file = make_log_file_slot());

    const LoggingState& state() const { return state_; }
    LoggingTick& tick() { return tick_; }
    LogCreation& creation() { return creation_; }

  private:
    LoggingState state_;
    LoggingPrompts prompts_;
    std::unique_ptr<LogFileSlot> file_;
    LoggingTick tick_;
    LogCreation creation_;
};

}  // namespace ombrax
