#pragma once

#include "board/usb_transport.h"

namespace ombrax {

// The transport of a build without a USB library: it lists no devices and opens none, reporting
// UsbStatus::unavailable, so that the USB board says it cannot be used here.
class UnavailableUsbTransport final : public UsbTransport {
  public:
    std::vector<UsbDeviceInfo> devices(UsbStatus& status) override;
    UsbOpenResult open(const UsbDeviceInfo& device) override;
    void sleep_for(std::chrono::milliseconds duration) override;
};

}  // namespace ombrax
