/*
 * Implements the USB layer on libusb: it lists devices, opens one by its place on the bus, and
 * wraps it in a handle for control transfers. If libusb_init fails in the constructor, the context
 * stays null and devices() and open() answer with the kept status. Both take a fresh device list
 * that frees itself, and libusb's codes are turned into UsbStatus by status_of. Handles must be
 * destroyed before the transport, because libusb_exit expects every device to be closed.
 */
#include "board/libusb_transport.h"

#include <libusb.h>

#include <algorithm>
#include <array>
#include <climits>
#include <thread>

#include "board/host_usb_transport.h"

namespace ombrax {

namespace {

// Takes zero or a negative libusb code. Check for a positive result, such as a byte count, before
// calling, since it would come out as `other`.
UsbStatus status_of(int code) {
    switch (code) {
        case LIBUSB_SUCCESS:
            return UsbStatus::ok;
        case LIBUSB_ERROR_TIMEOUT:
            return UsbStatus::timeout;
        case LIBUSB_ERROR_PIPE:
            return UsbStatus::pipe;
        case LIBUSB_ERROR_NO_DEVICE:
            return UsbStatus::no_device;
        case LIBUSB_ERROR_BUSY:
            return UsbStatus::busy;
        case LIBUSB_ERROR_ACCESS:
            return UsbStatus::access;
        case LIBUSB_ERROR_NOT_SUPPORTED:
            return UsbStatus::no_driver;
        case LIBUSB_ERROR_NOT_FOUND:
            return UsbStatus::not_found;
        case LIBUSB_ERROR_IO:
            return UsbStatus::io;
        default:
            return UsbStatus::other;
    }
}

// Owns the open libusb handle and closes it exactly once, which is why copying is deleted.
class LibusbHandle final : public UsbDeviceHandle {
  public:
    explicit LibusbHandle(libusb_device_handle* handle) : handle_(handle) {}
    ~LibusbHandle() override {
        // Interface 0 is a real interface, so -1 stands for none claimed. The release has to come
        // before the close, while the handle is still valid.
        if (claimed_ >= 0) {
            libusb_release_interface(handle_, claimed_);
        }
        libusb_close(handle_);
    }
    LibusbHandle(const LibusbHandle&) = delete;
    LibusbHandle& operator=(const LibusbHandle&) = delete;

    UsbTransferResult control_transfer(const UsbControlSetup& setup, std::span<std::uint8_t> data,
                                       std::chrono::milliseconds timeout) override {
        // libusb takes 0 as "wait for ever": never pass it.
        const auto milliseconds = static_cast<unsigned>(
            std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 1, UINT_MAX));
        // The length field of a control transfer has 16 bits. Without this check the cast below
        // would turn 0x10000 bytes into 0.
        if (data.size() > 0xFFFF) {
            return {UsbStatus::other, 0};
        }
        const int result = libusb_control_transfer(
            handle_, setup.request_type, setup.request, setup.value, setup.index, data.data(),
            static_cast<std::uint16_t>(data.size()), milliseconds);
        if (result < 0) {
            return {status_of(result), 0};
        }
        // A short transfer is also ok, so the caller has to compare the count with the length it
        // asked for.
        return {UsbStatus::ok, static_cast<std::size_t>(result)};
    }

    UsbStatus claim_interface(int interface_number) override {
        const UsbStatus status = status_of(libusb_claim_interface(handle_, interface_number));
        if (status == UsbStatus::ok) {
            // Set only on success, so the destructor does not release an interface that was never
            // claimed.
            claimed_ = interface_number;
        }
        return status;
    }

  private:
    libusb_device_handle* handle_;
    int claimed_ = -1;
};

// The device list, freed with its references whatever happens.
class DeviceList {
  public:
    explicit DeviceList(libusb_context* context)
        : count_(libusb_get_device_list(context, &devices_)) {}
    ~DeviceList() {
        if (count_ >= 0) {
            // The 1 drops the list's reference to each device. A device opened from the list stays
            // valid, because libusb_open takes a reference of its own.
            libusb_free_device_list(devices_, 1);
        }
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    ssize_t count() const { return count_; }
    libusb_device* operator[](ssize_t i) const { return devices_[i]; }

  private:
    // Must stay declared before count_: members are initialised in this order, and the call that
    // sets count_ also fills devices_. The other way round, the null would overwrite the list.
    libusb_device** devices_ = nullptr;
    ssize_t count_;
};

}  // namespace

LibusbTransport::LibusbTransport() {
    init_status_ = status_of(libusb_init(&context_));
    if (init_status_ != UsbStatus::ok) {
        context_ = nullptr;
    }
}

LibusbTransport::~LibusbTransport() {
    if (context_ != nullptr) {
        libusb_exit(context_);
    }
}

std::vector<UsbDeviceInfo> LibusbTransport::devices(UsbStatus& status) {
    std::vector<UsbDeviceInfo> found;
    if (context_ == nullptr) {
        status = init_status_;
        return found;
    }
    const DeviceList list(context_);
    if (list.count() < 0) {
        status = status_of(static_cast<int>(list.count()));
        return found;
    }
    status = UsbStatus::ok;
    for (ssize_t i = 0; i < list.count(); ++i) {
        libusb_device_descriptor descriptor{};
        // A device whose descriptor cannot be read is left out; the listing as a whole still
        // counts as ok.
        if (libusb_get_device_descriptor(list[i], &descriptor) != LIBUSB_SUCCESS) {
            continue;
        }
        UsbDeviceInfo info;
        info.vendor_id = descriptor.idVendor;
        info.product_id = descriptor.idProduct;
        info.bus = libusb_get_bus_number(list[i]);
        info.address = libusb_get_device_address(list[i]);
        std::array<std::uint8_t, 8> ports{};  // USB allows at most 7 tiers below the root
        const int depth = libusb_get_port_numbers(list[i], ports.data(), ports.size());
        // Depth is 0 for a root hub and negative on an error; both leave the port list empty.
        if (depth > 0) {
            info.port_numbers.assign(ports.begin(), ports.begin() + depth);
        }
        found.push_back(std::move(info));
    }
    return found;
}

UsbOpenResult LibusbTransport::open(const UsbDeviceInfo& device) {
    if (context_ == nullptr) {
        return {nullptr, init_status_};
    }
    // Matched by bus and address ourselves: libusb_open_device_with_vid_pid would lose the
    // reason (permission, busy) when it fails.
    const DeviceList list(context_);
    if (list.count() < 0) {
        return {nullptr, status_of(static_cast<int>(list.count()))};
    }
    for (ssize_t i = 0; i < list.count(); ++i) {
        if (libusb_get_bus_number(list[i]) != device.bus ||
            libusb_get_device_address(list[i]) != device.address) {
            continue;
        }
        libusb_device_handle* handle = nullptr;
        const int result = libusb_open(list[i], &handle);
        if (result != LIBUSB_SUCCESS) {
            return {nullptr, status_of(result)};
        }
        return {std::make_unique<LibusbHandle>(handle), UsbStatus::ok};
    }
    // No device has this bus and address now, for instance because it was unplugged or came back
    // under a new address since it was listed.
    return {nullptr, UsbStatus::no_device};
}

void LibusbTransport::sleep_for(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

std::unique_ptr<UsbTransport> make_host_usb_transport() {
    return std::make_unique<LibusbTransport>();
}

}  // namespace ombrax
