#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/intel_hex.h"

namespace ombrax {

// Loading firmware into the on-chip RAM of an EZ-USB family controller, as pure logic: which
// writes, in which order, at which addresses. The USB board sends them.
//
// The controller's built-in loader answers vendor request 0xA0: bmRequestType 0x40, wValue the
// address, the bytes in the data stage. The 8051 core is held in reset through its CPUCS
// register while its RAM is written: 1 halts it, 0 lets it run the new code.

enum class EzUsbFamily {
    an21,   // AnchorChips AN21xx and Cypress EZ-USB FX: CPUCS at 0x7F92
    fx2,    // Cypress FX2 (CY7C68013): CPUCS at 0xE600, 8 KiB of code RAM
    fx2lp,  // Cypress FX2LP (CY7C68013A and kin): CPUCS at 0xE600, 16 KiB of code RAM
};

struct RamRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;  // inclusive
};

struct EzUsbController {
    const char* name;
    std::uint16_t cpucs;
    std::span<const RamRange> ram;  // what the built-in loader can write
};

const EzUsbController& controller(EzUsbFamily family);

// One write through request 0xA0.
struct EzUsbWrite {
    std::uint16_t address = 0;
    std::vector<std::uint8_t> bytes;

    friend bool operator==(const EzUsbWrite&, const EzUsbWrite&) = default;
};

struct EzUsbLoadPlan {
    std::vector<EzUsbWrite> writes;    // halt, the firmware in chunks by address, release
    std::optional<std::string> error;  // set (and no writes) when the file cannot be loaded

    bool ok() const { return !error.has_value(); }
};

constexpr std::uint8_t kEzUsbLoadRequest = 0xA0;
constexpr std::uint8_t kEzUsbLoadRequestType = 0x40;  // vendor, host to device, to the device
constexpr std::uint8_t kCpucsHalt = 0x01;
constexpr std::uint8_t kCpucsRun = 0x00;
// Contiguous records are merged up to this many bytes a write: the size the widely used fxload
// loader has sent to every family, the oldest AN21 parts included, and far below usbfs's limit.
constexpr std::size_t kEzUsbMaxChunkBytes = 1023;

// The writes that load `chunks` into the controller: CPUCS := 1, the bytes sorted by address with
// contiguous (or repeated) records merged into chunks of at most `max_chunk_bytes` that never
// span two RAM ranges, then CPUCS := 0. Any byte outside the on-chip RAM refuses the whole file:
// it would need a second-stage loader, and writing part of a firmware leaves a broken board.
EzUsbLoadPlan plan_ezusb_load(const std::vector<IntelHexChunk>& chunks, EzUsbFamily family,
                              std::size_t max_chunk_bytes = kEzUsbMaxChunkBytes);

}  // namespace ombrax
