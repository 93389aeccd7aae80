/*
 * Holds the advice for a user whose board cannot be opened or found, in two sets of texts chosen
 * when the program is compiled: one for Windows, one for other platforms. Both sets define the
 * same three functions, so board_fault_hint() below them is written once and picks a text by the
 * fault.
 */
#include "board/board_hints.h"

namespace ombrax {

#ifdef _WIN32
// Starts in lower case and has no full stop at its end, because board_fault_hint() sets it after a
// colon and adds the stop itself.
const char* board_access_hint() {
    return "the board needs the WinUSB driver, bound once to each of its ids (bare, and with its "
           "firmware running: 'ombrax-cli list' shows them): install it with Zadig, or in Device "
           "Manager with \"Update driver\" choosing WinUSB, then plug the board in again (the "
           "README's section \"Windows\")";
}

const char* board_access_rules() {
    return "the WinUSB driver's ids";
}

namespace {

const char* board_absent_hint() {
    return "No board was found: plug it in (and wait for Windows to set it up), or try the "
           "program without one from the Start menu (\"Ombrax Evaluation Software - simulated "
           "board\").";
}

}  // namespace
#else
const char* board_access_hint() {
    return "the udev rules 60-ombrax-eval-board.rules and 61-ombrax-eval-uaccess.rules give the "
           "logged-in user access (the .deb installs them; else copy them from packaging/linux to "
           "/etc/udev/rules.d), then run 'sudo udevadm control --reload' and plug the board in "
           "again";
}

const char* board_access_rules() {
    return "the udev rules";
}

namespace {

const char* board_absent_hint() {
    return "No board was found: plug it in, or try the program without one (ombrax-eval-sim, the "
           "menu entry's action \"Try with a simulated board\").";
}

}  // namespace
#endif

std::string board_fault_hint(BoardFault fault) {
    switch (fault) {
        case BoardFault::access:
            return "The board cannot be opened: " + std::string(board_access_hint()) + ".";
        case BoardFault::absent:
            return board_absent_hint();
        // Faults such as timeout or busy end here with an empty text, so a caller must expect to
        // have nothing to add.
        default:
            return {};
    }
}

}  // namespace ombrax
