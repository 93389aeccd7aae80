#include "board/usb_transport.h"

#include <cstdio>

namespace ombrax {

const char* describe(UsbStatus status) {
    switch (status) {
        case UsbStatus::ok:
            return "no error";
        case UsbStatus::timeout:
            return "timed out";
        case UsbStatus::pipe:
            return "request refused by the device (stall)";
        case UsbStatus::no_device:
            return "device disconnected";
        case UsbStatus::busy:
            return "device busy (claimed by another program or driver)";
        case UsbStatus::access:
            return "permission denied";
        case UsbStatus::no_driver:
            return "no driver the USB library can use";
        case UsbStatus::not_found:
            return "not found";
        case UsbStatus::io:
            return "input/output error";
        case UsbStatus::unavailable:
            return "the USB board is not available in this build (it has no USB library; "
                   "the simulated board works)";
        case UsbStatus::other:
            break;
    }
    return "USB error";
}

std::string UsbDeviceInfo::port_path() const {
    std::string path = std::to_string(bus);
    // The first port follows a dash and later ones a dot; a device without port numbers gives the
    // bus number alone.
    char separator = '-';
    for (const auto port : port_numbers) {
        path += separator;
        path += std::to_string(port);
        separator = '.';
    }
    return path;
}

std::string UsbDeviceInfo::ids() const {
    // Two 16-bit ids need at most nine characters and the ending zero.
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x", vendor_id, product_id);
    return text;
}

}  // namespace ombrax
