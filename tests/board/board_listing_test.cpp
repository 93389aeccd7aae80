/*
 * Checks the line of text that the listing gives for each known board, and the status set beside
 * it, over a fake transport. The helper flattens the boards to strings, so one comparison covers
 * order, port, ids, state and access.
 */
#include "board/board_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_usb_transport.h"

namespace ombrax {

namespace {

std::vector<std::string> lines(FakeUsbTransport& usb, UsbStatus& status) {
    std::vector<std::string> texts;
    for (const ListedBoard& board : list_boards(usb, BoardIdTable(built_in_board_ids()), status)) {
        texts.push_back(board.line());
    }
    return texts;
}

TEST(BoardListing, ListsEveryBoardWithItsStateAndWhetherThisUserMayOpenIt) {
    FakeUsbTransport usb;
    usb.bus.push_back({FakeUsbTransport::device(0x046D, 0xC077, 2, {1})});  // a mouse
    usb.bus.push_back({FakeUsbTransport::device(0x04B4, 0x8613, 5, {3})});
    // The port path {4, 2} is printed as 1-4.2, the steps joined by a dot.
    usb.bus.push_back({FakeUsbTransport::device(0x04B4, 0x1004, 6, {4, 2}), UsbStatus::access});
    usb.bus.push_back({FakeUsbTransport::device(0x0547, 0x2131, 7, {5}), UsbStatus::busy});
    usb.bus.push_back({FakeUsbTransport::device(0x04B4, 0x8613, 8, {6}), UsbStatus::no_driver});
    // Starts as a failure, so the ok expected below must come from the listing.
    UsbStatus status = UsbStatus::other;
    EXPECT_EQ(lines(usb, status),
              (std::vector<std::string>{
                  "1-3  04b4:8613  bare  ok",
                  std::string("1-4.2  04b4:1004  running  no access: ") + board_access_hint(),
                  "1-5  0547:2131  bare  busy (claimed by another program or driver)",
                  std::string("1-6  04b4:8613  bare  no usable driver: ") + board_access_hint(),
              }));
    EXPECT_EQ(status, UsbStatus::ok);
    EXPECT_TRUE(usb.transfers.empty()) << "listing sends nothing to a board";

    // The devices are still on the bus, so the empty list comes from the failed enumeration alone.
    usb.list_status = UsbStatus::no_device;
    EXPECT_TRUE(lines(usb, status).empty());
    EXPECT_EQ(status, UsbStatus::no_device);
}

}  // namespace

}  // namespace ombrax
