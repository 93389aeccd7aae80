#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "board/usb_transport.h"

namespace ombrax {

// A USB bus that a test sets up: the devices on it, what each transfer answers, and what
// happens while the board waits. Every control transfer and every wait is recorded.
class FakeUsbTransport final : public UsbTransport {
  public:
    struct Device {
        UsbDeviceInfo info;
        UsbStatus open_status = UsbStatus::ok;
        UsbStatus claim_status = UsbStatus::ok;
        int opens_refused = -1;  // how many opens fail with open_status; -1: every one
    };
    struct Transfer {
        std::uint8_t device_address = 0;
        UsbControlSetup setup;
        std::vector<std::uint8_t> sent;  // the data stage towards the device
        std::size_t length = 0;
        std::chrono::milliseconds timeout{0};
    };
    using Answer = std::function<UsbTransferResult(const Transfer&, std::span<std::uint8_t>)>;

    std::vector<Device> bus;
    UsbStatus list_status = UsbStatus::ok;
    int listings = 0;  // times the bus was listed
    std::vector<Transfer> transfers;
    std::vector<std::chrono::milliseconds> sleeps;
    std::vector<std::uint8_t> opened;                  // device addresses, in order
    std::vector<std::uint8_t> read_bytes{0x03, 0x22};  // what reads towards the host return
    // Answers each transfer; the default sends everything and reads from `read_bytes`.
    Answer answer;
    // Runs after each wait; a test changes the bus here.
    std::function<void(FakeUsbTransport&)> after_sleep;

    static UsbDeviceInfo device(std::uint16_t vendor_id, std::uint16_t product_id,
                                std::uint8_t address, std::vector<std::uint8_t> ports = {3}) {
        return {vendor_id, product_id, 1, address, std::move(ports)};
    }

    // After the write that starts the firmware the controller leaves the bus (the write fails
    // with an I/O error, as on real hardware); after `waits` waits it is back at the same port
    // with address `new_address` and ids `vendor_id`:`product_id`, opening and claiming as given.
    void re_enumerate_on_start(std::uint16_t cpucs, std::uint16_t vendor_id,
                               std::uint16_t product_id, std::uint8_t new_address, int waits,
                               UsbStatus open_status = UsbStatus::ok,
                               UsbStatus claim_status = UsbStatus::ok, int opens_refused = -1) {
        answer = [this, cpucs, vendor_id, product_id, new_address, waits, open_status, claim_status,
                  opens_refused](const Transfer& transfer, std::span<std::uint8_t> data) {
            const bool starts = transfer.setup.request == 0xA0 && transfer.setup.value == cpucs &&
                                transfer.sent == std::vector<std::uint8_t>{0x00};
            if (!starts) {
                return default_answer(transfer, data);
            }
            const auto gone = std::find_if(bus.begin(), bus.end(), [&](const Device& d) {
                return d.info.address == transfer.device_address;
            });
            UsbDeviceInfo back = gone->info;
            bus.erase(gone);
            back.vendor_id = vendor_id;
            back.product_id = product_id;
            back.address = new_address;
            int left = waits;
            after_sleep = [back, left, open_status, claim_status,
                           opens_refused](FakeUsbTransport& usb) mutable {
                if (--left == 0) {
                    usb.bus.push_back({back, open_status, claim_status, opens_refused});
                }
            };
            return UsbTransferResult{UsbStatus::io, 0};
        };
    }

    UsbTransferResult default_answer(const Transfer& transfer, std::span<std::uint8_t> data) {
        if (!transfer.setup.to_host()) {
            return {UsbStatus::ok, data.size()};
        }
        const std::size_t count = std::min(data.size(), read_bytes.size());
        std::copy_n(read_bytes.begin(), count, data.begin());
        return {UsbStatus::ok, count};
    }

    Device* find(std::uint8_t address) {
        for (Device& device : bus) {
            if (device.info.address == address) {
                return &device;
            }
        }
        return nullptr;
    }

    std::vector<UsbDeviceInfo> devices(UsbStatus& status) override {
        ++listings;
        status = list_status;
        std::vector<UsbDeviceInfo> infos;
        if (status == UsbStatus::ok) {
            for (const Device& device : bus) {
                infos.push_back(device.info);
            }
        }
        return infos;
    }

    UsbOpenResult open(const UsbDeviceInfo& info) override {
        Device* device = find(info.address);
        if (device == nullptr) {
            return {nullptr, UsbStatus::no_device};
        }
        if (device->open_status != UsbStatus::ok && device->opens_refused != 0) {
            if (device->opens_refused > 0) {
                --device->opens_refused;
            }
            return {nullptr, device->open_status};
        }
        opened.push_back(info.address);
        return {std::make_unique<Handle>(*this, info.address), UsbStatus::ok};
    }

    void sleep_for(std::chrono::milliseconds duration) override {
        sleeps.push_back(duration);
        if (after_sleep) {
            after_sleep(*this);
        }
    }

  private:
    class Handle final : public UsbDeviceHandle {
      public:
        Handle(FakeUsbTransport& usb, std::uint8_t address) : usb_(usb), address_(address) {}

        UsbTransferResult control_transfer(const UsbControlSetup& setup,
                                           std::span<std::uint8_t> data,
                                           std::chrono::milliseconds timeout) override {
            Transfer transfer{address_, setup, {}, data.size(), timeout};
            if (!setup.to_host()) {
                transfer.sent.assign(data.begin(), data.end());
            }
            usb_.transfers.push_back(transfer);
            if (usb_.find(address_) == nullptr) {
                return {UsbStatus::no_device, 0};
            }
            return usb_.answer ? usb_.answer(transfer, data) : usb_.default_answer(transfer, data);
        }

        UsbStatus claim_interface(int) override {
            const Device* device = usb_.find(address_);
            return device == nullptr ? UsbStatus::no_device : device->claim_status;
        }

      private:
        FakeUsbTransport& usb_;
        std::uint8_t address_;
    };
};

}  // namespace ombrax
