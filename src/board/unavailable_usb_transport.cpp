/*
 * Satisfies the transport interface without any USB access: listing and opening report
 * unavailable, sleeping really waits, and the factory function hands this class out as the host
 * transport.
 */
#include "board/unavailable_usb_transport.h"

#include <thread>

#include "board/host_usb_transport.h"

namespace ombrax {

std::vector<UsbDeviceInfo> UnavailableUsbTransport::devices(UsbStatus& status) {
    // Tells this case from an empty bus.
    status = UsbStatus::unavailable;
    return {};
}

UsbOpenResult UnavailableUsbTransport::open(const UsbDeviceInfo& /*device*/) {
    return {nullptr, UsbStatus::unavailable};
}

void UnavailableUsbTransport::sleep_for(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

std::unique_ptr<UsbTransport> make_host_usb_transport() {
    return std::make_unique<UnavailableUsbTransport>();
}

}  // namespace ombrax
