/*
 * Gives the tick and log creation the same state, file slot and prompts.
 */
#include "logging/data_logging.h"

namespace ombrax {

// Members initialise in declared order, so `file_` must stay before those given `*file_`.
DataLogging::DataLogging(const LoggingPanel& panel, Clock& clock, UsbComms& comms,
                         LoggingPrompts prompts, NumberFormat format, const TemperatureScale& scale,
                         std::unique_ptr<LogFileSlot> file)
    : prompts_(std::move(prompts)),
      file_(std::move(file)),
      tick_(panel, state_, *file_, clock, comms, prompts_, std::move(format), scale),
      creation_(panel, state_, *file_, scale, prompts_) {}

}  // namespace ombrax
