#include "board_factory.h"
#include "host_usb_transport.h"
#include "usb_board.h"

std::unique_ptr<BoardLibrary> make_board_library() {
    return std::make_unique<UsbBoard>(make_host_usb_transport(),
                                      UsbBoardOptions::from_environment());
}
