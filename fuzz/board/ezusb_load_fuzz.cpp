// Loading firmware over random Intel HEX files, through the USB board and the fake bus and
// through the plan it sends, for each controller family and chunk sizes from 1 byte up:
// - a file whose every byte lies in the controller's RAM is loaded: the controller halted first
//   and started last, every byte of the file written exactly once, at its address, in writes of
//   at most the chunk size (1023 bytes on the bus) in ascending order, none spanning two RAM
//   ranges, contiguous bytes merged up to the chunk size;
// - a file with any byte outside that RAM, an empty file or a broken one is refused with
//   nothing written.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/ezusb_loader.h"
#include "board/intel_hex.h"
#include "board/usb_board.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/fake_usb_transport.h"

using namespace ombrax;

namespace {

// Bytes at their addresses, ascending.
using Placed = std::vector<std::pair<std::uint64_t, std::uint8_t>>;

struct Family {
    EzUsbFamily family;
    std::uint16_t vendor_id;
    std::uint16_t product_id;
    const char* user_ids;  // what makes the bus's controller this family
};

const Family kFamilies[] = {
    {EzUsbFamily::an21, 0x0547, 0x2131, ""},
    {EzUsbFamily::fx2, 0x04B4, 0x8613, ""},
    {EzUsbFamily::fx2lp, 0x04B4, 0x8613, "04b4:8613:fx2lp"},
};

class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return size_ == 0; }
    std::uint8_t byte() {
        if (size_ == 0) {
            return 0;
        }
        --size_;
        return *data_++;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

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
    static const char kDigits[] = "0123456789ABCDEF";
    text += ':';
    for (const auto byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    text += "\r\n";
}

// A valid Intel HEX file from the fuzzer's bytes: records of data (at a given offset or right
// after the previous one), now and then an extended linear or segment address.
std::string hex_file(Reader& in) {
    std::string text;
    std::uint16_t next = 0;
    while (!in.empty()) {
        const std::uint8_t control = in.byte();
        const std::uint8_t high = in.byte();
        const auto value = static_cast<std::uint16_t>(high << 8 | in.byte());
        switch (control % 16) {
            case 0:
                append_record(text, 0x04, 0,
                              {static_cast<std::uint8_t>(value >> 8),
                               static_cast<std::uint8_t>(value & 0xFF)});
                continue;
            case 1:
                append_record(text, 0x02, 0,
                              {static_cast<std::uint8_t>(value >> 8),
                               static_cast<std::uint8_t>(value & 0xFF)});
                continue;
            default:
                break;
        }
        // Data that follows the address (cheap long records, and overlaps that agree), or the
        // fuzzer's own bytes.
        const std::uint16_t offset = (control & 0x10) != 0 ? next : value;
        std::vector<std::uint8_t> data(in.byte());
        for (std::size_t i = 0; i < data.size(); ++i) {
            data[i] = (control & 0x20) != 0 ? static_cast<std::uint8_t>(offset + i) : in.byte();
        }
        append_record(text, 0x00, offset, data);
        next = static_cast<std::uint16_t>(offset + data.size());
    }
    append_record(text, 0x01, 0, {});
    return text;
}

const RamRange* range_holding(const EzUsbController& chip, std::uint64_t address) {
    for (const RamRange& range : chip.ram) {
        if (address >= range.first && address <= range.last) {
            return &range;
        }
    }
    return nullptr;
}

// The writes that load `expected` into `chip`.
void check_load(const std::vector<EzUsbWrite>& writes, const Placed& expected,
                const EzUsbController& chip, std::size_t max_chunk_bytes) {
    FUZZ_CHECK(writes.size() >= 2);
    FUZZ_CHECK(writes.front() == (EzUsbWrite{chip.cpucs, {kCpucsHalt}}));
    FUZZ_CHECK(writes.back() == (EzUsbWrite{chip.cpucs, {kCpucsRun}}));
    Placed written;
    for (std::size_t i = 1; i + 1 < writes.size(); ++i) {
        const EzUsbWrite& write = writes[i];
        FUZZ_CHECK(!write.bytes.empty() && write.bytes.size() <= max_chunk_bytes);
        const std::uint64_t first = write.address;
        const std::uint64_t last = first + write.bytes.size() - 1;
        const RamRange* range = range_holding(chip, first);
        FUZZ_CHECK(range != nullptr && last <= range->last);
        for (std::size_t k = 0; k < write.bytes.size(); ++k) {
            // Ascending without repeats: each byte once only.
            FUZZ_CHECK(written.empty() || written.back().first < first + k);
            written.emplace_back(first + k, write.bytes[k]);
        }
        if (i > 1) {
            const EzUsbWrite& before = writes[i - 1];
            const std::uint64_t before_end = std::uint64_t{before.address} + before.bytes.size();
            FUZZ_CHECK(before_end <= first);
            // Contiguous bytes go in one write until it is full.
            FUZZ_CHECK(before_end < first || before.bytes.size() == max_chunk_bytes);
        }
    }
    FUZZ_CHECK(written == expected);
}

// The board reads its firmware from a file: one per process, in a folder removed at exit.
class FirmwareFolder {
  public:
    FirmwareFolder() {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() /
                  ("ombrax_ezusb_load_fuzz_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder_);
    }
    ~FirmwareFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    FirmwareFolder(const FirmwareFolder&) = delete;
    FirmwareFolder& operator=(const FirmwareFolder&) = delete;

    std::filesystem::path file() const { return folder_ / "firmware.hex"; }

  private:
    std::filesystem::path folder_;
};

std::filesystem::path firmware_path() {
    static const FirmwareFolder folder;
    return folder.file();
}

// Overwritten in place and then cut to length: truncating a file to nothing and writing it
// again makes some file systems flush it on close, at milliseconds a run.
void write_firmware(const std::string& text) {
    const std::filesystem::path path = firmware_path();
    if (!std::filesystem::exists(path)) {
        std::ofstream{path};
    }
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file << text;
        FUZZ_CHECK(file.good());
    }
    std::filesystem::resize_file(path, text.size());
}

// The USB board loading the file from disk onto a fake bus: what it sent to the controller, or
// nothing when it refused; whether it succeeded.
bool load_on_fake_bus(const std::string& text, const Family& family,
                      std::vector<EzUsbWrite>& sent) {
    write_firmware(text);
    auto owned = std::make_unique<FakeUsbTransport>();
    FakeUsbTransport& usb = *owned;
    constexpr std::uint8_t kAddress = 5;
    usb.bus.push_back({FakeUsbTransport::device(family.vendor_id, family.product_id, kAddress)});
    usb.re_enumerate_on_start(controller(family.family).cpucs, 0x04B4, 0x1004, 9, 1);
    std::ostringstream diagnostics;
    UsbBoardOptions options;
    options.user_ids = family.user_ids;
    options.diagnostics = &diagnostics;
    options.timings.polls = 2;
    UsbBoard board(std::move(owned), std::move(options));
    const bool loaded = board.LoadFirmWare(firmware_path().string().c_str()) == 0;
    for (const auto& transfer : usb.transfers) {
        FUZZ_CHECK(transfer.device_address == kAddress);
        FUZZ_CHECK(transfer.setup.request_type == kEzUsbLoadRequestType);
        FUZZ_CHECK(transfer.setup.request == kEzUsbLoadRequest);
        FUZZ_CHECK(transfer.setup.index == 0);
        sent.push_back({transfer.setup.value, transfer.sent});
    }
    // One line that names the cause, on every refusal.
    FUZZ_CHECK(loaded || diagnostics.str().find('\n') == diagnostics.str().size() - 1);
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const Family& family = kFamilies[in.byte() % std::size(kFamilies)];
    const std::size_t small_chunk = std::size_t{1} + in.byte() % 64;
    const std::string text = hex_file(in);
    const IntelHexResult file = parse_intel_hex(text);
    const EzUsbController& chip = controller(family.family);

    std::vector<EzUsbWrite> sent;
    const bool loaded = load_on_fake_bus(text, family, sent);
    if (!file.ok()) {  // records that give one address two different bytes
        FUZZ_CHECK(!loaded && sent.empty());
        return 0;
    }
    bool in_ram = true;
    bool holds_code = false;
    for (const auto& chunk : file.chunks) {
        for (std::size_t i = 0; i < chunk.bytes.size(); ++i) {
            in_ram = in_ram && range_holding(chip, std::uint64_t{chunk.address} + i) != nullptr;
        }
        holds_code = holds_code || !chunk.bytes.empty();
    }
    // Where records overlap, the reader has made sure that they agree.
    Placed expected;
    for (const auto& chunk : file.chunks) {
        for (std::size_t i = 0; i < chunk.bytes.size(); ++i) {
            expected.emplace_back(std::uint64_t{chunk.address} + i, chunk.bytes[i]);
        }
    }
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    for (std::size_t i = 1; i < expected.size(); ++i) {
        FUZZ_CHECK(expected[i - 1].first != expected[i].first);
    }

    for (const std::size_t chunk : {kEzUsbMaxChunkBytes, small_chunk}) {
        const EzUsbLoadPlan plan = plan_ezusb_load(file.chunks, family.family, chunk);
        FUZZ_CHECK(plan.ok() == in_ram);
        if (plan.ok()) {
            check_load(plan.writes, expected, chip, chunk);
        } else {
            FUZZ_CHECK(plan.writes.empty() && !plan.error->empty());
        }
    }
    if (in_ram && holds_code) {
        FUZZ_CHECK(loaded);
        check_load(sent, expected, chip, kEzUsbMaxChunkBytes);
        FUZZ_CHECK(sent == plan_ezusb_load(file.chunks, family.family).writes);
    } else {
        FUZZ_CHECK(!loaded && sent.empty());
    }
    return 0;
}
