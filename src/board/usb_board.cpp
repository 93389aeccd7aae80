#include "board/usb_board.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "board/board_ids.h"
#include "board/ezusb_loader.h"
#include "board/intel_hex.h"
#include "board/small_file.h"
#include "common/number_text.h"
#include "common/path_text.h"

namespace ombrax {

namespace {

constexpr std::int16_t kLoadFailed = -1;
constexpr std::int16_t kRequestFailed = -1;
// The request type byte of a USB setup packet: 0x40 is a vendor request to the device, and bit 7,
// added in 0xC0, turns the data stage towards the host.
constexpr std::uint8_t kVendorToDevice = 0x40;
constexpr std::uint8_t kVendorToHost = 0xC0;
constexpr int kBoardInterface = 0;
// The controller's RAM is at most 16 KiB; a HEX file of it is far below this.
constexpr std::uintmax_t kMaxFirmwareFileBytes = 4u << 20;

std::string where(const UsbDeviceInfo& device) {
    return "the board at port " + device.port_path() + " (" + device.ids() + ")";
}

std::string cannot_open(const UsbDeviceInfo& device, UsbStatus status) {
    switch (status) {
        case UsbStatus::access:
            return "permission denied opening " + where(device) + ": " + board_access_hint();
        case UsbStatus::no_driver:
            return where(device) + " has no driver the USB library can use: " + board_access_hint();
        case UsbStatus::busy:
            return where(device) + " is busy (claimed by another program or driver)";
        case UsbStatus::no_device:
            return where(device) + " was disconnected";
        default:
            return "cannot open " + where(device) + ": " + describe(status);
    }
}

BoardFault fault_of(UsbStatus status) {
    switch (status) {
        case UsbStatus::timeout:
            return BoardFault::timeout;
        case UsbStatus::pipe:
            return BoardFault::stall;
        case UsbStatus::no_device:
            return BoardFault::disconnected;
        case UsbStatus::busy:
            return BoardFault::busy;
        case UsbStatus::access:
        case UsbStatus::no_driver:
            return BoardFault::access;
        case UsbStatus::not_found:
            return BoardFault::absent;
        case UsbStatus::io:
            return BoardFault::io;
        default:
            return BoardFault::other;
    }
}

// Leaves the address out on purpose: the controller gets a new one when it restarts, while bus and
// port chain stay the same as long as it is not replugged.
bool same_port(const UsbDeviceInfo& a, const UsbDeviceInfo& b) {
    return a.bus == b.bus && a.port_numbers == b.port_numbers;
}

}  // namespace

// The entries are taken as text only; LoadFirmWare parses them and reports a mistake there.
UsbBoardOptions UsbBoardOptions::from_environment() {
    UsbBoardOptions options;
    if (const char* ids = std::getenv(kBoardIdsVariable); ids != nullptr) {
        options.user_ids = ids;
    }
    return options;
}

// diagnostics_ reads the member options_, because the parameter has been moved from by then. This
// relies on options_ being declared before diagnostics_. A stream given by the caller must outlive
// the board.
UsbBoard::UsbBoard(std::unique_ptr<UsbTransport> transport, UsbBoardOptions options)
    : transport_(std::move(transport)),
      options_(std::move(options)),
      diagnostics_(options_.diagnostics != nullptr ? *options_.diagnostics : std::cerr) {}

UsbBoard::~UsbBoard() = default;

// Returns the load failure code, so that a caller can record, print and return in one statement.
std::int16_t UsbBoard::fail(BoardFault fault, const std::string& reason) {
    last_fault_ = fault;
    diagnostics_ << "usb board: " << reason << '\n' << std::flush;
    return kLoadFailed;
}

void UsbBoard::report(LoadStep step) {
    if (observer_ != nullptr) {
        observer_->load_step(step);
    }
}

// Reports its own failure through fail, so the caller only has to turn false into a result code.
// board_ is set after the claim has succeeded; on any earlier return the local handle is released
// and board_ stays empty.
bool UsbBoard::open_running_board(const UsbDeviceInfo& device) {
    UsbOpenResult opened = transport_->open(device);
    if (opened.status != UsbStatus::ok) {
        fail(fault_of(opened.status), cannot_open(device, opened.status));
        return false;
    }
    // Claimed, so that no second program talks to the board between our requests.
    if (const UsbStatus claimed = opened.handle->claim_interface(kBoardInterface);
        claimed != UsbStatus::ok) {
        fail(fault_of(claimed), cannot_open(device, claimed));
        return false;
    }
    board_ = std::move(opened.handle);
    board_ids_ = device.ids();
    return true;
}

std::int16_t UsbBoard::LoadFirmWare(const char* path) {
    board_.reset();  // a new download restarts the board: the old connection is gone
    if (path == nullptr || *path == '\0') {
        return fail(BoardFault::firmware, "no firmware file given");
    }

    // The file first: a bad file is refused before any board is touched.
    const std::filesystem::path file = path_of_text(path);
    std::string reason;
    const std::optional<std::string> text = read_small_file(file, kMaxFirmwareFileBytes, reason);
    if (!text) {
        return fail(BoardFault::firmware,
                    "bad firmware file " + path_text(file) + ": cannot read it: " + reason);
    }
    const IntelHexResult firmware = parse_intel_hex(*text);
    if (!firmware.ok()) {
        return fail(BoardFault::firmware, "bad firmware file " + path_text(file) + ":" +
                                              std::to_string(firmware.error->line) + ": " +
                                              firmware.error->message);
    }
    if (firmware.chunks.empty()) {
        return fail(BoardFault::firmware,
                    "bad firmware file " + path_text(file) + ": it holds no code");
    }

    std::string ids_error;
    const BoardIdTable table = BoardIdTable::with_user_entries(options_.user_ids, ids_error);
    if (!ids_error.empty()) {
        return fail(BoardFault::other, ids_error);
    }

    UsbStatus listed = UsbStatus::ok;
    std::vector<UsbDeviceInfo> devices = transport_->devices(listed);
    if (listed != UsbStatus::ok) {
        return fail(fault_of(listed),
                    std::string("cannot list the USB devices: ") + describe(listed));
    }
    if (!options_.port.empty()) {
        std::erase_if(devices, [this](const UsbDeviceInfo& device) {
            return device.port_path() != options_.port;
        });
    }

    // A board whose firmware already runs (the program was started before) is used as it is.
    std::vector<const UsbDeviceInfo*> unprogrammed;
    for (const UsbDeviceInfo& device : devices) {
        if (table.running(device.vendor_id, device.product_id)) {
            diagnostics_ << "usb board: " << where(device)
                         << " already runs its firmware; not loaded again\n"
                         << std::flush;
            return open_running_board(device) ? 0 : kLoadFailed;
        }
        if (table.unprogrammed(device.vendor_id, device.product_id) != nullptr) {
            unprogrammed.push_back(&device);
        }
    }
    if (unprogrammed.empty()) {
        const std::string at = options_.port.empty() ? "" : " at port " + options_.port;
        return fail(BoardFault::absent, "no board found" + at + " (looked for the ids " +
                                            table.describe() + "; add others in " +
                                            kBoardIdsVariable + ")");
    }
    if (unprogrammed.size() > 1) {
        std::string ports;
        for (const UsbDeviceInfo* device : unprogrammed) {
            ports += (ports.empty() ? "" : ", ") + device->port_path() + " (" + device->ids() + ")";
        }
        return fail(BoardFault::other,
                    std::to_string(unprogrammed.size()) +
                        " unprogrammed EZ-USB controllers found at ports " + ports +
                        "; which one is the board cannot be told: unplug the others");
    }
    const UsbDeviceInfo target = *unprogrammed.front();
    const BoardId& id = *table.unprogrammed(target.vendor_id, target.product_id);

    const EzUsbLoadPlan plan = plan_ezusb_load(firmware.chunks, id.family);
    if (!plan.ok()) {
        return fail(BoardFault::firmware,
                    "bad firmware file " + path_text(file) + ": " + *plan.error);
    }

    report(LoadStep::loading_firmware);
    if (std::optional<std::string> failure = send(target, plan)) {
        return fail(last_fault_, *failure);
    }
    report(LoadStep::waiting_for_restart);
    return await_return(target, table);
}

std::optional<std::string> UsbBoard::send(const UsbDeviceInfo& target, const EzUsbLoadPlan& plan) {
    UsbOpenResult opened = transport_->open(target);
    if (opened.status != UsbStatus::ok) {
        last_fault_ = fault_of(opened.status);
        return cannot_open(target, opened.status);
    }
    const std::size_t last = plan.writes.size() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        std::vector<std::uint8_t> bytes = plan.writes[i].bytes;
        const std::uint16_t address = plan.writes[i].address;
        const UsbTransferResult sent =
            opened.handle->control_transfer({kEzUsbLoadRequestType, kEzUsbLoadRequest, address, 0},
                                            bytes, options_.timings.load_timeout);
        // Starting the firmware may take the controller off the bus before it answers.
        if (i == last && (sent.status == UsbStatus::io || sent.status == UsbStatus::no_device)) {
            break;
        }
        if (sent.status == UsbStatus::ok && sent.transferred == bytes.size()) {
            continue;
        }
        std::string step = "writing " + std::to_string(bytes.size()) + " bytes at " +
                           hex_word_text(static_cast<std::uint16_t>(address));
        if (i == 0) {
            step = "halting the controller";
        } else if (i == last) {
            step = "starting the firmware";
        }
        last_fault_ =
            sent.status == UsbStatus::ok ? BoardFault::short_answer : fault_of(sent.status);
        std::string cause = describe(sent.status);
        if (sent.status == UsbStatus::ok) {
            cause = std::to_string(sent.transferred) + " of " + std::to_string(bytes.size()) +
                    " bytes sent";
        } else if (sent.status == UsbStatus::timeout) {
            cause =
                "timed out after " + std::to_string(options_.timings.load_timeout.count()) + " ms";
        }
        std::string message = "loading the firmware into ";
        message += where(target);
        message += " failed: ";
        message += step;
        message += ": ";
        message += cause;
        return message;
    }
    return std::nullopt;  // the handle closes here: the device it named is gone
}

std::int16_t UsbBoard::await_return(const UsbDeviceInfo& target, const BoardIdTable& table) {
    // The controller now runs the firmware, which brings the board back at the same port with a
    // new address (and usually new ids).
    const UsbBoardTimings& timing = options_.timings;
    transport_->sleep_for(timing.first_look);
    std::optional<std::string> open_failure;  // of the device that came back
    BoardFault open_fault = BoardFault::other;
    for (int attempt = 0;; ++attempt) {
        UsbStatus status = UsbStatus::ok;
        for (const UsbDeviceInfo& device : transport_->devices(status)) {
            if (!same_port(device, target) || device.address == target.address) {
                continue;
            }
            if (table.lists(device.vendor_id, device.product_id, BoardIdRole::unprogrammed) &&
                !table.lists(device.vendor_id, device.product_id, BoardIdRole::running)) {
                return fail(
                    BoardFault::firmware,
                    where(device) + " came back as a bare controller: the firmware did not start");
            }
            UsbOpenResult opened = transport_->open(device);
            if (opened.status == UsbStatus::ok) {
                if (const UsbStatus claimed = opened.handle->claim_interface(kBoardInterface);
                    claimed != UsbStatus::ok) {
                    return fail(fault_of(claimed), cannot_open(device, claimed));
                }
                if (!table.lists(device.vendor_id, device.product_id, BoardIdRole::running)) {
                    diagnostics_ << "usb board: note: the board came back as " << device.ids()
                                 << ", which the id table lacks; add " << device.ids()
                                 << ":running to " << kBoardIdsVariable << " and to "
                                 << board_access_rules() << " so that the next start knows it\n"
                                 << std::flush;
                }
                board_ = std::move(opened.handle);
                board_ids_ = device.ids();
                return 0;
            }
            // udev may not have granted access to the new device node yet: try again.
            open_failure = cannot_open(device, opened.status);
            open_fault = fault_of(opened.status);
            if ((opened.status == UsbStatus::access || opened.status == UsbStatus::no_driver) &&
                !table.lists(device.vendor_id, device.product_id, BoardIdRole::running)) {
                *open_failure += " (add " + device.ids() + ":running to " + kBoardIdsVariable +
                                 " and " + board_access_rules() + ")";
            }
        }
        if (attempt >= timing.polls) {
            break;
        }
        transport_->sleep_for(timing.poll);
    }
    if (open_failure) {
        return fail(open_fault, *open_failure);
    }
    const auto waited = timing.first_look + timing.poll * timing.polls;
    return fail(BoardFault::firmware, where(target) +
                                          " did not come back after its firmware started (waited " +
                                          std::to_string(waited.count()) + " ms)");
}

std::int16_t UsbBoard::VendorIORequest(std::int16_t request, std::int32_t value, std::int32_t index,
                                       std::int16_t direction, std::int16_t length,
                                       std::uint8_t* buffer) {
    const std::string name = "request " + std::to_string(request);
    const auto refuse = [this](BoardFault fault, const std::string& reason) {
        last_fault_ = fault;
        diagnostics_ << "usb board: " << reason << '\n' << std::flush;
        return kRequestFailed;
    };
    if (!board_) {
        return refuse(BoardFault::other,
                      name + ": no board is open (the firmware download did not succeed)");
    }
    if (request < 0 || request > 0xFF || value < 0 || value > 0xFFFF || index < 0 ||
        index > 0xFFFF || length < 0 || (length > 0 && buffer == nullptr) ||
        (direction != vendor_direction::to_host && direction != vendor_direction::to_device)) {
        return refuse(BoardFault::other,
                      name + " refused: value " + std::to_string(value) + ", index " +
                          std::to_string(index) + ", direction " + std::to_string(direction) +
                          ", length " + std::to_string(length) + " do not fit a control transfer");
    }
    const bool to_host = direction == vendor_direction::to_host;
    const UsbControlSetup setup{
        to_host ? kVendorToHost : kVendorToDevice, static_cast<std::uint8_t>(request),
        static_cast<std::uint16_t>(value), static_cast<std::uint16_t>(index)};
    const auto expected = static_cast<std::size_t>(length);
    const UsbTransferResult result = board_->control_transfer(
        setup, std::span<std::uint8_t>(buffer, expected), options_.timings.request_timeout);
    switch (result.status) {
        case UsbStatus::ok:
            break;
        case UsbStatus::timeout:
            return refuse(BoardFault::timeout,
                          name + " timed out after " +
                              std::to_string(options_.timings.request_timeout.count()) +
                              " ms: the board does not answer");
        case UsbStatus::no_device:
            return refuse(BoardFault::disconnected, name + ": the board was disconnected");
        case UsbStatus::pipe:
            return refuse(BoardFault::stall,
                          name + ": the board refused it (stall); is its firmware the sensor's?");
        default:
            return refuse(fault_of(result.status), name + " failed: " + describe(result.status));
    }
    if (result.transferred != expected) {
        return refuse(BoardFault::short_answer, name + ": " + std::to_string(result.transferred) +
                                                    " of " + std::to_string(expected) + " bytes " +
                                                    (to_host ? "arrived" : "were sent"));
    }
    return 0;
}

}  // namespace ombrax
