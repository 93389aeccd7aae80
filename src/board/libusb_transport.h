#pragma once

#include "board/usb_transport.h"

struct libusb_context;

namespace ombrax {

// The USB layer over libusb-1.0, with a context of its own.
class LibusbTransport final : public UsbTransport {
  public:
    LibusbTransport();
    ~LibusbTransport() override;
    LibusbTransport(const LibusbTransport&) = delete;
    LibusbTransport& operator=(const LibusbTransport&) = delete;

    std::vector<UsbDeviceInfo> devices(UsbStatus& status) override;
    UsbOpenResult open(const UsbDeviceInfo& device) override;
    void sleep_for(std::chrono::milliseconds duration) override;

  private:
    libusb_context* context_ = nullptr;
    UsbStatus init_status_ = UsbStatus::ok;
};

}  // namespace ombrax
