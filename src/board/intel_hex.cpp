/*
 * Turns Intel HEX text into data chunks in file order, or stops at the first bad line with its
 * number and a message. parse_intel_hex walks the text line by line: decode_record checks a line's
 * form, byte count and checksum and fills a buffer reused from line to line, and the record type
 * then decides whether to store data, move the base address or end the data. Data passes through
 * GivenBytes, which remembers the addresses given so far and reports a clash when a later record
 * disagrees. decode_record must succeed before fixed positions in the buffer are read.
 */
#include "board/intel_hex.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <utility>

#include "board/hex_digits.h"

namespace ombrax {

namespace {

// Byte count, address (2 bytes), record type and checksum surround the data of every record.
constexpr std::size_t kRecordOverheadBytes = 5;
// One past the largest 16-bit offset, so kSegmentSize - offset is at least 1 and counts the bytes
// left in the segment.
constexpr std::uint32_t kSegmentSize = 0x10000;

// Unscoped, so that a record's raw type byte can be switched on and compared without a cast;
// values without a name here reach the default case.
enum RecordType : std::uint8_t {
    kData = 0x00,
    kEndOfFile = 0x01,
    kExtendedSegmentAddress = 0x02,
    kStartSegmentAddress = 0x03,
    kExtendedLinearAddress = 0x04,
    kStartLinearAddress = 0x05,
};

// Only the low 8 bits are kept, so the text is four characters long and fits the buffer with its
// terminator.
std::string hex_byte(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value & 0xFFu);
    return text;
}

// A character as a message can show it on one line, whatever the file holds.
std::string quoted_character(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) {
        return std::string("'") + c + "'";
    }
    return "byte " + hex_byte(code);
}

bool is_blank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Reads one record's bytes; an error message when the line is not a well-formed record.
std::string decode_record(std::string_view line, std::vector<std::uint8_t>& bytes) {
    if (line.empty()) {
        return "empty line before the end-of-file record";
    }
    if (line.front() != ':') {
        return "record does not start with ':' (found " + quoted_character(line.front()) + ")";
    }
    const std::string_view digits = line.substr(1);
    // All characters are checked before any pair is combined, so the conversion further down never
    // meets the negative value that marks a non-digit.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (hex_digit_value(digits[i]) < 0) {
            // i counts from 0 after the colon, which is column 1, so the first digit is column 2.
            return "invalid hex digit " + quoted_character(digits[i]) + " at column " +
                   std::to_string(i + 2);
        }
    }
    if (digits.size() % 2 != 0) {
        return "odd number of hex digits (" + std::to_string(digits.size()) + ")";
    }
    // Past this test the record has at least 5 bytes. That keeps the subtraction of the overhead
    // from wrapping below zero and lets the caller read the count, address and type without a
    // check of its own.
    if (digits.size() < 2 * kRecordOverheadBytes) {
        return "record too short (" + std::to_string(digits.size()) +
               " hex digits, a record has at least 10)";
    }
    bytes.clear();
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(hex_digit_value(digits[i]) * 16 +
                                                  hex_digit_value(digits[i + 1])));
    }
    const std::size_t data_bytes = bytes.size() - kRecordOverheadBytes;
    if (bytes[0] != data_bytes) {
        return "byte count " + hex_byte(bytes[0]) + " (" + std::to_string(bytes[0]) +
               ") does not match the " + std::to_string(data_bytes) + " data bytes on the line";
    }
    // The checksum is the two's complement of the low byte of the sum of all bytes before it. For
    // :02000000ABCD the sum is 0x17A, its low byte 0x7A, and 0x100 - 0x7A gives 0x86. The outer
    // mask matters when the low byte is 0: 0x100 then becomes 0x00.
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        sum += bytes[i];
    }
    const unsigned expected_checksum = (0x100u - (sum & 0xFFu)) & 0xFFu;
    if (bytes.back() != expected_checksum) {
        return "checksum " + hex_byte(bytes.back()) + " is wrong (expected " +
               hex_byte(expected_checksum) + ")";
    }
    return {};
}

// Four digits at least, more when the address needs them: 0x0010, but 0x12345.
std::string hex_address(std::uint64_t address) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%04" PRIX64, address);
    return text;
}

// The addresses the file has given bytes so far, as disjoint ranges with the line that gave each,
// so that a byte given again is compared with the first one. A file that gives one address two
// different bytes is refused: nobody can tell which one the board should get. The same byte twice
// is harmless and accepted.
class GivenBytes {
  public:
    // Empty when the bytes agree with every earlier byte at their addresses; else why not.
    std::string add(std::uint32_t address, const std::vector<std::uint8_t>& bytes,
                    std::size_t line) {
        // Ends are exclusive and held in 64 bits, because a chunk that fills the last address,
        // 0xFFFFFFFF, ends at 0x100000000.
        const std::uint64_t begin = address;
        const std::uint64_t end = begin + bytes.size();
        // upper_bound finds the first range that starts after begin. Only the range just before it
        // can reach over begin, since the ranges are disjoint, so one step back is enough.
        auto range = ranges_.upper_bound(begin);
        if (range != ranges_.begin() && std::prev(range)->second.end > begin) {
            --range;
        }
        // The stretches that no earlier range covers are collected here and stored only after the
        // loop, so a clash returns with ranges_ unchanged.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> gaps;
        std::uint64_t covered_to = begin;
        // Example: 8 bytes at 0x10 meet the ranges 0x12 to 0x14 and 0x16 to 0x20, ends exclusive.
        // Bytes 0x12, 0x13, 0x16 and 0x17 are compared, the gaps are 0x10 to 0x12 and 0x14 to
        // 0x16, and covered_to ends at 0x20, past the record's end of 0x18, so no gap is left at
        // the tail.
        for (; range != ranges_.end() && range->first < end; ++range) {
            const std::uint64_t range_begin = range->first;
            const Range& given = range->second;
            const std::uint64_t from = std::max(range_begin, begin);
            const std::uint64_t to = std::min(given.end, end);
            for (std::uint64_t at = from; at < to; ++at) {
                const std::uint8_t earlier = given.bytes[at - range_begin];
                const std::uint8_t now = bytes[at - begin];
                if (earlier != now) {
                    return "address " + hex_address(at) + " already holds " + hex_byte(earlier) +
                           " from line " + std::to_string(given.line) + "; this record gives " +
                           hex_byte(now);
                }
            }
            if (range_begin > covered_to) {
                gaps.emplace_back(covered_to, range_begin);
            }
            covered_to = std::max(covered_to, given.end);
        }
        if (covered_to < end) {
            gaps.emplace_back(covered_to, end);
        }
        // No stored range touches a gap's addresses, so emplace never meets an existing key and
        // the ranges stay disjoint. Bytes that were repeated keep the line that gave them first.
        for (const auto& [from, to] : gaps) {
            ranges_.emplace(from, Range{to,
                                        line,
                                        {bytes.begin() + static_cast<long>(from - begin),
                                         bytes.begin() + static_cast<long>(to - begin)}});
        }
        return {};
    }

  private:
    struct Range {
        // One past the last address: bytes holds exactly end minus the map key entries.
        std::uint64_t end;
        std::size_t line;
        std::vector<std::uint8_t> bytes;
    };
    std::map<std::uint64_t, Range> ranges_;  // by first address
};

}  // namespace

IntelHexResult parse_intel_hex(std::string_view text) {
    IntelHexResult result;
    // Drops the chunks gathered so far, so a refused file never hands out part of its data.
    const auto fail = [&result](std::size_t line, std::string message) {
        result.chunks.clear();
        result.error = IntelHexError{line, std::move(message)};
        return result;
    };

    // Data addresses are the base plus the record's 16-bit offset. Segment addressing (and the
    // plain 16-bit form) wraps within the 64 KiB segment; linear addressing runs on.
    std::uint32_t base_address = 0;
    // False until a type 04 record appears; a later type 02 record switches back to wrapping.
    bool linear_addressing = false;
    bool end_of_file_seen = false;
    std::size_t line_number = 0;
    std::vector<std::uint8_t> bytes;
    GivenBytes given;
    // The check must come before the move, which takes the chunk's bytes away. A clashing chunk is
    // still appended, so the caller has to end through fail, which clears the list.
    const auto add_chunk = [&](IntelHexChunk chunk) -> std::string {
        std::string clash = given.add(chunk.address, chunk.bytes, line_number);
        result.chunks.push_back(std::move(chunk));
        return clash;
    };

    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t line_end = text.find('\n', position);
        std::string_view line =
            text.substr(position, line_end == std::string_view::npos ? std::string_view::npos
                                                                     : line_end - position);
        // A newline at the very end opens no further line, and a last line without one is still
        // read.
        position = line_end == std::string_view::npos ? text.size() : line_end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }

        if (end_of_file_seen) {
            if (!is_blank(line)) {
                return fail(line_number, "data after the end-of-file record");
            }
            continue;
        }

        if (std::string message = decode_record(line, bytes); !message.empty()) {
            return fail(line_number, std::move(message));
        }
        // Decoded layout: count, address high byte, address low byte, type, the data from index 4,
        // then the checksum.
        const std::size_t count = bytes[0];
        const std::uint32_t offset = static_cast<std::uint32_t>(bytes[1]) << 8 | bytes[2];
        const std::uint8_t type = bytes[3];
        const auto data_begin = bytes.begin() + 4;

        switch (type) {
            case kData: {
                if (count == 0) {
                    break;
                }
                if (linear_addressing) {
                    // The sum is made in 64 bits because 32 bits would wrap. Ending exactly at the
                    // limit is allowed: base 0xFFFF0000, offset 0xFFFE and 2 bytes give
                    // 0x100000000, which passes.
                    if (std::uint64_t{base_address} + offset + count > std::uint64_t{1} << 32) {
                        return fail(line_number,
                                    "data runs past the end of the 4 GiB address space");
                    }
                    if (std::string clash =
                            add_chunk({base_address + offset,
                                       {data_begin, data_begin + static_cast<long>(count)}});
                        !clash.empty()) {
                        return fail(line_number, std::move(clash));
                    }
                    break;
                }
                // With offset 0xFFFE and 4 bytes, 2 go to base + 0xFFFE and the other 2 to the
                // base itself. A count is at most 255, so a record wraps no more than once.
                const std::size_t before_wrap = std::min<std::size_t>(count, kSegmentSize - offset);
                std::string clash =
                    add_chunk({base_address + offset,
                               {data_begin, data_begin + static_cast<long>(before_wrap)}});
                if (clash.empty() && before_wrap < count) {
                    clash = add_chunk({base_address,
                                       {data_begin + static_cast<long>(before_wrap),
                                        data_begin + static_cast<long>(count)}});
                }
                if (!clash.empty()) {
                    return fail(line_number, std::move(clash));
                }
                break;
            }
            case kEndOfFile:
                if (count != 0) {
                    return fail(line_number, "end-of-file record must hold no data");
                }
                // The loop goes on after this record so that anything but blank lines behind it is
                // refused.
                end_of_file_seen = true;
                break;
            case kExtendedSegmentAddress:
            case kExtendedLinearAddress: {
                const char* name = type == kExtendedSegmentAddress ? "extended segment address"
                                                                   : "extended linear address";
                if (count != 2) {
                    return fail(line_number, std::string(name) +
                                                 " record must hold 2 data bytes, not " +
                                                 std::to_string(count));
                }
                if (offset != 0) {
                    return fail(line_number,
                                std::string(name) + " record must have address field 0000");
                }
                const std::uint32_t value = static_cast<std::uint32_t>(bytes[4]) << 8 | bytes[5];
                // Each such record replaces both the mode and the base. The value 0x1234 gives
                // base 0x12340000 in linear mode and 0x12340 in segment mode.
                linear_addressing = type == kExtendedLinearAddress;
                base_address = linear_addressing ? value << 16 : value << 4;
                break;
            }
            case kStartSegmentAddress:
                return fail(line_number, "record type 03 (start segment address) is not supported");
            case kStartLinearAddress:
                return fail(line_number, "record type 05 (start linear address) is not supported");
            default:
                return fail(line_number, "unknown record type " + hex_byte(type));
        }
    }

    if (!end_of_file_seen) {
        return fail(line_number == 0 ? 1 : line_number, "missing end-of-file record (:00000001FF)");
    }
    return result;
}

}  // namespace ombrax
