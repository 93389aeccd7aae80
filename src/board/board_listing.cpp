/*
 * Finds the evaluation boards on the USB bus and words one line of text for each. The transport
 * supplies the devices and the id table picks the boards and their role. Each one is then opened
 * once, and line() later turns the kept status into words.
 */
#include "board/board_listing.h"

#include <algorithm>
#include <tuple>

namespace ombrax {

std::string ListedBoard::line() const {
    std::string text = device.port_path() + "  " + device.ids() + "  " +
                       (role == BoardIdRole::running ? "running" : "bare");
    switch (open_status) {
        case UsbStatus::ok:
            return text + "  ok";
        case UsbStatus::access:
            return text + "  no access: " + board_access_hint();
        case UsbStatus::no_driver:
            return text + "  no usable driver: " + board_access_hint();
        case UsbStatus::busy:
            return text + "  busy (claimed by another program or driver)";
        default:
            return text + "  cannot open: " + describe(open_status);
    }
}

std::vector<ListedBoard> list_boards(UsbTransport& transport, const BoardIdTable& table,
                                     UsbStatus& status) {
    std::vector<ListedBoard> boards;
    for (const UsbDeviceInfo& device : transport.devices(status)) {
        BoardIdRole role = BoardIdRole::unprogrammed;
        if (table.running(device.vendor_id, device.product_id)) {
            role = BoardIdRole::running;
        } else if (table.unprogrammed(device.vendor_id, device.product_id) == nullptr) {
            continue;  // not a board
        }
        // The handle inside this result is destroyed at the end of the loop pass, which closes the
        // board before the next one is tried.
        const UsbOpenResult opened = transport.open(device);
        boards.push_back({device, role, opened.status});
    }
    // In the order of the ports, whatever order the USB library found them in.
    std::ranges::sort(boards, [](const ListedBoard& a, const ListedBoard& b) {
        // Port numbers compare element by element: on one bus, 1.4 comes before 1.4.2, and both
        // before 2.
        return std::tie(a.device.bus, a.device.port_numbers) <
               std::tie(b.device.bus, b.device.port_numbers);
    });
    return boards;
}

}  // namespace ombrax
