#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "board/board_library.h"
#include "board/usb_transport.h"

namespace ombrax {

class BoardIdTable;
struct EzUsbLoadPlan;

// Waits of the USB board. Requests of the loader and the read request each have their own
// timeout; none is ever unlimited.
struct UsbBoardTimings {
    // A read: a round trip takes 1-2 ms, a sensor conversion in power-down mode up to a few
    // hundred; past a second the board is not going to answer, and the window must not hang.
    std::chrono::milliseconds request_timeout{1000};
    // One write of at most 1023 bytes to the controller's built-in loader.
    std::chrono::milliseconds load_timeout{1000};
    // After the firmware starts, the controller leaves the bus and comes back with its new ids.
    // Look after 300 ms, then every 100 ms, 5 s in all: enough for a slow hub and for udev to
    // grant access to the new device node.
    std::chrono::milliseconds first_look{300};
    std::chrono::milliseconds poll{100};
    int polls = 47;
};

struct UsbBoardOptions {
    std::string user_ids;  // entries as OMBRIX_USB_IDS holds them
    // The board at this port path ("1-2.4") only, bare or running; empty: any one board.
    std::string port;
    std::ostream* diagnostics = nullptr;  // nullptr: standard error
    UsbBoardTimings timings;

    // Reads OMBRIX_USB_IDS.
    static UsbBoardOptions from_environment();
};

// The real evaluation board over USB. LoadFirmWare finds the board's EZ-USB controller, loads
// the Intel HEX firmware into its RAM and waits for it to come back running that firmware (or
// takes a board whose firmware already runs); VendorIORequest sends one vendor control transfer.
// Every failure gives a negative (load) or nonzero (request) result and one line on the
// diagnostics stream that names its cause.
class UsbBoard final : public BoardLibrary {
  public:
    explicit UsbBoard(std::unique_ptr<UsbTransport> transport, UsbBoardOptions options = {});
    ~UsbBoard() override;

    std::int16_t LoadFirmWare(const char* path) override;
    std::int16_t VendorIORequest(std::int16_t request, std::int32_t value, std::int32_t index,
                                 std::int16_t direction, std::int16_t length,
                                 std::uint8_t* buffer) override;
    bool is_simulated() const override { return false; }
    void observe_loading(LoadObserver* observer) override { observer_ = observer; }
    BoardFault last_fault() const override { return last_fault_; }
    std::string device_ids() const override { return board_ ? board_ids_ : std::string(); }

  private:
    std::int16_t fail(BoardFault fault, const std::string& reason);
    void report(LoadStep step);
    bool open_running_board(const UsbDeviceInfo& device);
    // Halts the controller, writes the firmware and starts it; why not, when it fails.
    std::optional<std::string> send(const UsbDeviceInfo& target, const EzUsbLoadPlan& plan);
    // Waits for the board to come back running its firmware at the same port, and opens it.
    std::int16_t await_return(const UsbDeviceInfo& target, const BoardIdTable& table);

    std::unique_ptr<UsbTransport> transport_;
    UsbBoardOptions options_;
    std::ostream& diagnostics_;
    std::unique_ptr<UsbDeviceHandle> board_;  // the board with its firmware running
    std::string board_ids_;                   // of the board in use
    LoadObserver* observer_ = nullptr;
    BoardFault last_fault_ = BoardFault::other;
};

}  // namespace ombrax
