#pragma once

#include <memory>

#include "board/usb_transport.h"

namespace ombrax {

// The USB transport this build was made with (the target ombrax_board_usb_host): libusb-1.0, or,
// where no USB library is at hand, one whose every call reports UsbStatus::unavailable.
std::unique_ptr<UsbTransport> make_host_usb_transport();

}  // namespace ombrax
