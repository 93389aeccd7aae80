#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrax {

// One data record of an Intel HEX file, placed at its absolute address.
struct IntelHexChunk {
    std::uint32_t address = 0;
    std::vector<std::uint8_t> bytes;

    friend bool operator==(const IntelHexChunk&, const IntelHexChunk&) = default;
};

// Why a file is not valid Intel HEX: the 1-based line and a message fit for a user.
struct IntelHexError {
    std::size_t line = 0;
    std::string message;
};

// Either the file's data (chunks in the order of the file, one per data record) or an error.
struct IntelHexResult {
    std::vector<IntelHexChunk> chunks;
    std::optional<IntelHexError> error;

    bool ok() const { return !error.has_value(); }
};

// Reads Intel HEX text with record types 00 (data), 01 (end of file), 02 (extended segment
// address) and 04 (extended linear address). Every checksum is verified and the end-of-file
// record is required; anything else is an error. Lines may end in LF or CR LF; blank lines may
// follow the end-of-file record. Empty data records give no chunk; a data record that wraps
// around the end of its 64 KiB segment gives two chunks. Records may overlap only where they
// agree: a file that gives one address two different bytes is an error.
IntelHexResult parse_intel_hex(std::string_view text);

}  // namespace ombrax
