#pragma once

#include <string>
#include <vector>

#include "board/board_ids.h"
#include "board/usb_transport.h"

namespace ombrax {

// A device on the bus that the id table names as the evaluation board.
struct ListedBoard {
    UsbDeviceInfo device;
    BoardIdRole role = BoardIdRole::unprogrammed;
    UsbStatus open_status = UsbStatus::ok;  // from opening it once, without claiming it

    // "1-2.4  04b4:8613  bare  ok", with the reason and the udev hint when it cannot be opened.
    std::string line() const;
};

// Every board on the bus, in the order the bus lists them. Each is opened once to learn whether
// this user may use it, and closed again at once; nothing is sent to it. `status` tells when the
// bus cannot be listed.
std::vector<ListedBoard> list_boards(UsbTransport& transport, const BoardIdTable& table,
                                     UsbStatus& status);

}  // namespace ombrax
