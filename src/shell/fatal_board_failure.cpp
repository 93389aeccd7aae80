#include "shell/fatal_board_failure.h"

#include <cstdlib>

#include "controls/message_boxes.h"
#include "controls/timer_group.h"
#include "shell/program_end.h"

namespace ombrax {

void FatalBoardFailure::board_failed(const std::string& message) {
    board_failed(message, {});
}

void FatalBoardFailure::board_failed(const std::string& message, const std::string& detail) {
    timers_.halt();
    if (!failing_) {
        failing_ = true;
        boxes_.show(QString::fromStdString(message), MessageIcon::Critical, QString(),
                    QString::fromStdString(detail));
    }
    end_.end(1);
    std::abort();  // an ending that returned would let the failed caller go on
}

}  // namespace ombrax
