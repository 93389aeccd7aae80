#pragma once

#include <cstdint>
#include <string>

#include "board/board_fault.h"
#include "board/load_observer.h"

namespace ombrax {

// Which way a vendor request's data go, as VendorIORequest's `direction` takes it: from the board
// to the host (a read: the temperature request's) or from the host to the board.
namespace vendor_direction {
constexpr std::int16_t to_device = 0;
constexpr std::int16_t to_host = 1;
}  // namespace vendor_direction

// The board library: the program's only way to the evaluation board. Two implementations exist,
// a simulated board and the real board over USB; the program sees only this interface.
// Names and widths follow the library's two entry points.
class BoardLibrary {
  public:
    virtual ~BoardLibrary() = default;

    // Downloads the board's firmware from the zero-terminated 8-bit path, in UTF-8.
    // Negative means the download failed; zero or positive means the board will now answer.
    virtual std::int16_t LoadFirmWare(const char* path) = 0;

    // Performs one vendor request with its data going `direction` (vendor_direction). 0 means
    // success; then `buffer` holds `length` bytes.
    virtual std::int16_t VendorIORequest(std::int16_t request, std::int32_t value,
                                         std::int32_t index, std::int16_t direction,
                                         std::int16_t length, std::uint8_t* buffer) = 0;

    // True for a board that only pretends; the window says so to the user.
    virtual bool is_simulated() const = 0;

    // Tells `observer` (nullptr: nobody) the steps of the next downloads. A board whose download
    // is quick reports none.
    virtual void observe_loading(LoadObserver* observer) { (void)observer; }

    // What the last failed download or request ran into; a board that cannot tell says other.
    virtual BoardFault last_fault() const { return BoardFault::other; }
    // The vendor and product ids of the device in use ("04b4:1004"); empty when none is open.
    virtual std::string device_ids() const { return {}; }
};

}  // namespace ombrax
