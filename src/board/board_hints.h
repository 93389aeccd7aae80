#pragma once

#include <string>

#include "board/board_fault.h"

namespace ombrax {

// What gives this user access to the board, for messages about a board that cannot be opened:
// the udev rules on Linux; on Windows the WinUSB driver, which libusb needs bound to each of the
// board's ids.
const char* board_access_hint();

// What a user can do when the board cannot be used for `fault`, for the window's message under
// its own text: for a board without access (on Windows: without its driver) what
// board_access_hint() says, for no board at all where to find the simulated one. Empty for any
// other fault, whose message says enough.
std::string board_fault_hint(BoardFault fault);

// Where a board id must be added, besides OMBRIX_USB_IDS, for the board to be opened by its new
// id ("the udev rules").
const char* board_access_rules();

}  // namespace ombrax
