// The Intel HEX reader takes any bytes: either data that fits the address space and reads back
// the same when written out again, or one error on a line of the file, in one line of text.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "board/intel_hex.h"
#include "fuzz/fuzz_check.h"

using namespace ombrax;

namespace {

using Placed = std::vector<std::pair<std::uint64_t, std::uint8_t>>;

Placed placed_bytes(const std::vector<IntelHexChunk>& chunks) {
    Placed bytes;
    for (const auto& chunk : chunks) {
        for (std::size_t i = 0; i < chunk.bytes.size(); ++i) {
            bytes.emplace_back(std::uint64_t{chunk.address} + i, chunk.bytes[i]);
        }
    }
    return bytes;
}

void append_record(std::string& text, std::uint8_t type, std::uint16_t offset,
                   const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(data.size()),
                                    static_cast<std::uint8_t>(offset >> 8),
                                    static_cast<std::uint8_t>(offset & 0xFF), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (const auto byte : bytes) {
        sum += byte;
    }
    bytes.push_back(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
    text += ':';
    for (const auto byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    text += "\r\n";
}

// The chunks written out again with linear addressing, at most 16 bytes a record.
std::string written_out(const std::vector<IntelHexChunk>& chunks) {
    std::string text;
    std::uint32_t upper = 0;
    for (const auto& [address, byte] : placed_bytes(chunks)) {
        const auto this_upper = static_cast<std::uint32_t>(address >> 16);
        if (this_upper != upper) {
            append_record(text, 0x04, 0,
                          {static_cast<std::uint8_t>(this_upper >> 8),
                           static_cast<std::uint8_t>(this_upper & 0xFF)});
            upper = this_upper;
        }
        append_record(text, 0x00, static_cast<std::uint16_t>(address & 0xFFFF), {byte});
    }
    append_record(text, 0x01, 0, {});
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_text(data, size);
    const IntelHexResult result = parse_intel_hex(text);
    if (!result.ok()) {
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        FUZZ_CHECK(result.chunks.empty());
        FUZZ_CHECK(result.error->line >= 1 && result.error->line <= lines);
        FUZZ_CHECK(!result.error->message.empty());
        FUZZ_CHECK(std::none_of(result.error->message.begin(), result.error->message.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
        return 0;
    }
    for (const auto& chunk : result.chunks) {
        FUZZ_CHECK(!chunk.bytes.empty() && chunk.bytes.size() <= 255);
        FUZZ_CHECK(std::uint64_t{chunk.address} + chunk.bytes.size() <= std::uint64_t{1} << 32);
    }
    // Byte by byte is slow for large files; the fuzzer's inputs are small.
    if (placed_bytes(result.chunks).size() <= 4096) {
        const IntelHexResult again = parse_intel_hex(written_out(result.chunks));
        FUZZ_CHECK(again.ok());
        FUZZ_CHECK(placed_bytes(again.chunks) == placed_bytes(result.chunks));
    }
    return 0;
}
