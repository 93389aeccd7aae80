#include "board_factory.h"
#include "libusb_transport.h"
#include "usb_board.h"

std::unique_ptr<BoardLibrary> make_board_library() {
    return std::make_unique<UsbBoard>(std::make_unique<LibusbTransport>(),
                                      UsbBoardOptions::from_environment());
}
