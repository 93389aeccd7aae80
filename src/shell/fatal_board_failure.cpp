#include "fatal_board_failure.h"

#include <cstdlib>

#include "message_boxes.h"
#include "program_end.h"
#include "timer_group.h"

void FatalBoardFailure::board_failed(const std::string& message) {
    timers_.halt();
    if (!failing_) {
        failing_ = true;
        boxes_.show(QString::fromStdString(message), MessageIcon::Critical);
    }
    end_.end(1);
    std::abort();  // an ending that returned would let the failed caller go on
}
