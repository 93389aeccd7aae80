#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_hints.h"
#include "board/ezusb_loader.h"

namespace ombrax {

// Which USB devices are the evaluation board. The board's controller shows one pair of vendor
// and product ids before its firmware is loaded (the controller's own) and another once the
// firmware runs (the firmware's). The built-in table lives in board_ids.cpp, and the udev rules
// in packaging/linux/ list the same ids; users add ids through the environment variable
// OMBRIX_USB_IDS without editing code.

enum class BoardIdRole {
    unprogrammed,  // the bare controller: firmware must be loaded
    running,       // the board with its firmware running
};

struct BoardId {
    std::uint16_t vendor_id = 0;
    std::uint16_t product_id = 0;
    BoardIdRole role = BoardIdRole::unprogrammed;
    EzUsbFamily family = EzUsbFamily::fx2;  // for unprogrammed ids

    std::string text() const;  // "04b4:8613:fx2", the form OMBRIX_USB_IDS takes

    friend bool operator==(const BoardId&, const BoardId&) = default;
};

constexpr const char* kBoardIdsVariable = "OMBRIX_USB_IDS";

const std::vector<BoardId>& built_in_board_ids();

class BoardIdTable {
  public:
    explicit BoardIdTable(std::vector<BoardId> ids) : ids_(std::move(ids)) {}

    // The built-in ids after the user's entries ("vvvv:pppp:kind", kind fx2lp, fx2, an21 or
    // running; separated by blanks or commas). The user's entries come first, so that they win.
    // An error names the entry when the text is not of that form.
    static BoardIdTable with_user_entries(std::string_view entries, std::string& error);

    // The first unprogrammed entry with these ids, if any.
    const BoardId* unprogrammed(std::uint16_t vendor_id, std::uint16_t product_id) const;
    bool lists(std::uint16_t vendor_id, std::uint16_t product_id, BoardIdRole role) const;
    // True when these ids can only be a board whose firmware runs: listed as running and not
    // as an unprogrammed controller (then nobody can tell, and the firmware is loaded).
    bool running(std::uint16_t vendor_id, std::uint16_t product_id) const;

    // "04b4:8613 (fx2), 04b4:1004 (running), ..." for messages.
    std::string describe() const;
    const std::vector<BoardId>& ids() const { return ids_; }

  private:
    std::vector<BoardId> ids_;
};

}  // namespace ombrax
