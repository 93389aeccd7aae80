#include "board/board_ids.h"

#include <cstdio>

namespace ombrax {

namespace {

// The ids, in one place. Keep packaging/linux/60-ombrax-eval-board.rules in step (a test checks).
//
// Unprogrammed: the ids the controllers show with no firmware and no EEPROM, from their data
// sheets. 04b4:8613 is shared by FX2 and FX2LP, which cannot be told apart before loading; it is
// taken as the FX2, whose 8 KiB of code RAM lie within the FX2LP's 16 KiB, so a firmware that
// fits is never refused and a larger one is refused rather than written into missing RAM.
// Users with an FX2LP board and a larger firmware add 04b4:8613:fx2lp.
//
// Running: the ids the board's firmware gives it. 04b4:1004 are the ids of Cypress's reference
// firmware, which boards built on it keep unless their maker changes them.
const std::vector<BoardId> kBuiltInIds{
    {0x04B4, 0x8613, BoardIdRole::unprogrammed, EzUsbFamily::fx2},   // Cypress FX2 / FX2LP
    {0x0547, 0x2122, BoardIdRole::unprogrammed, EzUsbFamily::an21},  // EZ-USB 2122S
    {0x0547, 0x2125, BoardIdRole::unprogrammed, EzUsbFamily::an21},  // EZ-USB 2121S/2125S
    {0x0547, 0x2126, BoardIdRole::unprogrammed, EzUsbFamily::an21},  // EZ-USB 2126S
    {0x0547, 0x2131, BoardIdRole::unprogrammed, EzUsbFamily::an21},  // AN2131Q/S, 2135S
    {0x0547, 0x2136, BoardIdRole::unprogrammed, EzUsbFamily::an21},  // EZ-USB 2136S
    {0x0547, 0x2225, BoardIdRole::unprogrammed, EzUsbFamily::an21},  // EZ-USB 2225
    {0x0547, 0x2226, BoardIdRole::unprogrammed, EzUsbFamily::an21},  // EZ-USB 2226
    {0x0547, 0x2235, BoardIdRole::unprogrammed, EzUsbFamily::an21},  // EZ-USB FX 2235
    {0x0547, 0x2236, BoardIdRole::unprogrammed, EzUsbFamily::an21},  // EZ-USB FX 2236
    {0x04B4, 0x1004, BoardIdRole::running, EzUsbFamily::fx2},        // the board's firmware
};

const char* kind_name(const BoardId& id) {
    if (id.role == BoardIdRole::running) {
        return "running";
    }
    switch (id.family) {
        case EzUsbFamily::an21:
            return "an21";
        case EzUsbFamily::fx2:
            return "fx2";
        case EzUsbFamily::fx2lp:
            break;
    }
    return "fx2lp";
}

bool parse_hex16(std::string_view text, std::uint16_t& value) {
    if (text.empty() || text.size() > 4) {
        return false;
    }
    unsigned result = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return false;
        }
        result = result * 16 + static_cast<unsigned>(digit);
    }
    value = static_cast<std::uint16_t>(result);
    return true;
}

std::optional<BoardId> parse_entry(std::string_view entry) {
    const auto first_colon = entry.find(':');
    const auto second_colon = entry.find(':', first_colon + 1);
    if (first_colon == std::string_view::npos || second_colon == std::string_view::npos) {
        return std::nullopt;
    }
    BoardId id;
    if (!parse_hex16(entry.substr(0, first_colon), id.vendor_id) ||
        !parse_hex16(entry.substr(first_colon + 1, second_colon - first_colon - 1),
                     id.product_id)) {
        return std::nullopt;
    }
    const std::string_view kind = entry.substr(second_colon + 1);
    if (kind == "running") {
        id.role = BoardIdRole::running;
    } else if (kind == "fx2lp") {
        id.family = EzUsbFamily::fx2lp;
    } else if (kind == "fx2") {
        id.family = EzUsbFamily::fx2;
    } else if (kind == "an21") {
        id.family = EzUsbFamily::an21;
    } else {
        return std::nullopt;
    }
    return id;
}

}  // namespace

std::string BoardId::text() const {
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x:%04x:", vendor_id, product_id);
    return ids + std::string(kind_name(*this));
}

const std::vector<BoardId>& built_in_board_ids() {
    return kBuiltInIds;
}

BoardIdTable BoardIdTable::with_user_entries(std::string_view entries, std::string& error) {
    std::vector<BoardId> ids;
    std::size_t position = 0;
    while (position < entries.size()) {
        const std::size_t begin = entries.find_first_not_of(" \t\n,", position);
        if (begin == std::string_view::npos) {
            break;
        }
        std::size_t end = entries.find_first_of(" \t\n,", begin);
        if (end == std::string_view::npos) {
            end = entries.size();
        }
        const std::string_view entry = entries.substr(begin, end - begin);
        const std::optional<BoardId> id = parse_entry(entry);
        if (!id) {
            error = std::string(kBoardIdsVariable) + ": bad entry '" + std::string(entry) +
                    "' (expected vendor:product:kind in hexadecimal, kind one of fx2lp, fx2, "
                    "an21, running; for example 04b4:8613:fx2lp)";
            return BoardIdTable(built_in_board_ids());
        }
        ids.push_back(*id);
        position = end;
    }
    ids.insert(ids.end(), kBuiltInIds.begin(), kBuiltInIds.end());
    return BoardIdTable(std::move(ids));
}

const BoardId* BoardIdTable::unprogrammed(std::uint16_t vendor_id, std::uint16_t product_id) const {
    for (const BoardId& id : ids_) {
        if (id.role == BoardIdRole::unprogrammed && id.vendor_id == vendor_id &&
            id.product_id == product_id) {
            return &id;
        }
    }
    return nullptr;
}

bool BoardIdTable::lists(std::uint16_t vendor_id, std::uint16_t product_id,
                         BoardIdRole role) const {
    for (const BoardId& id : ids_) {
        if (id.role == role && id.vendor_id == vendor_id && id.product_id == product_id) {
            return true;
        }
    }
    return false;
}

bool BoardIdTable::running(std::uint16_t vendor_id, std::uint16_t product_id) const {
    return lists(vendor_id, product_id, BoardIdRole::running) &&
           !lists(vendor_id, product_id, BoardIdRole::unprogrammed);
}

std::string BoardIdTable::describe() const {
    std::string text;
    for (const BoardId& id : ids_) {
        text += (text.empty() ? "" : ", ") + id.text();
    }
    return text;
}

}  // namespace ombrax
