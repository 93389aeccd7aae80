/*
 * Supplies the board reached over USB, built from the host's transport and options from the
 * environment.
 */
#include "app/board_factory.h"
#include "board/host_usb_transport.h"
#include "board/usb_board.h"

namespace ombrax {

std::unique_ptr<BoardLibrary> make_board_library() {
    return std::make_unique<UsbBoard>(make_host_usb_transport(),
                                      UsbBoardOptions::from_environment());
}

}  // namespace ombrax
