/*
 * Builds the logging parts around shared members: tick_ and creation_ receive state_, *file_ and
 * prompts_, so these must be declared before them.
 */
#include "logging/data_logging.h"

namespace ombrax {

DataLogging::DataLogging(const LoggingPanel& panel, Clock& clock, UsbComms& comms,
                         LoggingPrompts prompts, NumberFormat format,
                         std::unique_ptr<LogFileSlot> file)
    : prompts_(std::move(prompts)),
      file_(std::move(file)),
      tick_(panel, state_, *file_, clock, comms, prompts_, std::move(format)),
      creation_(panel, state_, *file_, prompts_) {}

}  // namespace ombrax
