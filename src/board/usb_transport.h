#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ombrax {

// The thin layer under the USB board: list devices, open one, send control transfers, wait.
// The program uses libusb; tests use a fake that records every transfer.

// What went wrong, in the words the board's messages need.
enum class UsbStatus {
    ok,
    timeout,      // the device did not answer in time
    pipe,         // the device refused the request (stall)
    no_device,    // unplugged, or gone to re-enumerate
    busy,         // claimed by another program or driver
    access,       // no permission to open the device node
    no_driver,    // no driver the USB library can use (Windows: WinUSB not bound)
    not_found,    // no such device or interface
    io,           // transfer error on the bus
    other,        // anything else the USB library reports
    unavailable,  // this build has no USB library (see host_usb_transport.h)
};

// A short phrase for a status, fit for a line on standard error.
const char* describe(UsbStatus status);

struct UsbDeviceInfo {
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    std::uint8_t bus = 0;
    std::uint8_t address = 0;                // changes whenever the device enumerates
    std::vector<std::uint8_t> port_numbers;  // the physical path from the root hub; stays

    // "1-2.4" (bus 1, hub port 2, port 4), as the kernel names the port.
    std::string port_path() const;
    // "04b4:8613"
    std::string ids() const;
};

// One control transfer's setup packet.
struct UsbControlSetup {
    std::uint8_t request_type = 0;  // bmRequestType; bit 7 set: device to host
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;

    bool to_host() const { return (request_type & 0x80) != 0; }
};

struct UsbTransferResult {
    UsbStatus status = UsbStatus::ok;
    std::size_t transferred = 0;  // bytes that arrived (to host) or were sent (to device)
};

class UsbDeviceHandle {
  public:
    virtual ~UsbDeviceHandle() = default;
    // `data` is sent, or filled, for its whole length. Never an unlimited timeout.
    virtual UsbTransferResult control_transfer(const UsbControlSetup& setup,
                                               std::span<std::uint8_t> data,
                                               std::chrono::milliseconds timeout) = 0;
    virtual UsbStatus claim_interface(int interface_number) = 0;
};

struct UsbOpenResult {
    std::unique_ptr<UsbDeviceHandle> handle;  // null unless status is ok
    UsbStatus status = UsbStatus::ok;
};

class UsbTransport {
  public:
    virtual ~UsbTransport() = default;
    // The devices on the bus now. Sets `status` when the USB library cannot list them.
    virtual std::vector<UsbDeviceInfo> devices(UsbStatus& status) = 0;
    // Opens the device now at the bus and address of `device`.
    virtual UsbOpenResult open(const UsbDeviceInfo& device) = 0;
    virtual void sleep_for(std::chrono::milliseconds duration) = 0;
};

}  // namespace ombrax
