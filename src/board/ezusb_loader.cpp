/*
 * Turns parsed firmware chunks into the ordered list of memory writes that loads them into an
 * EZ-USB controller. Each chunk is first checked against the chosen chip's RAM, then the chunks
 * are sorted, merged into contiguous runs and cut into pieces of limited size. The plan only
 * describes the writes and sends nothing. A plan refused with an error holds no writes, since they
 * are added after all checks have passed.
 */
#include "board/ezusb_loader.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace ombrax {

namespace {

// On-chip RAM that the first-stage loader reaches, as the controllers' manuals give it.
constexpr std::array<RamRange, 1> kAn21Ram{{{0x0000, 0x1B3F}}};  // 0x1B40 on: bulk buffers
constexpr std::array<RamRange, 2> kFx2Ram{{{0x0000, 0x1FFF}, {0xE000, 0xE1FF}}};
constexpr std::array<RamRange, 2> kFx2lpRam{{{0x0000, 0x3FFF}, {0xE000, 0xE1FF}}};

const EzUsbController kAn21{"AN21xx/EZ-USB FX", 0x7F92, kAn21Ram};
const EzUsbController kFx2{"FX2", 0xE600, kFx2Ram};
const EzUsbController kFx2lp{"FX2LP", 0xE600, kFx2lpRam};

std::string hex4(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%04llX", static_cast<unsigned long long>(value));
    return text;
}

std::string ram_list(const EzUsbController& chip) {
    std::string text;
    for (const RamRange& range : chip.ram) {
        text += (text.empty() ? "" : ", ") + hex4(range.first) + "-" + hex4(range.last);
    }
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

}  // namespace

const EzUsbController& controller(EzUsbFamily family) {
    switch (family) {
        case EzUsbFamily::an21:
            return kAn21;
        case EzUsbFamily::fx2:
            return kFx2;
        case EzUsbFamily::fx2lp:
            break;
    }
    return kFx2lp;
}

EzUsbLoadPlan plan_ezusb_load(const std::vector<IntelHexChunk>& chunks, EzUsbFamily family,
                              std::size_t max_chunk_bytes) {
    const EzUsbController& chip = controller(family);
    EzUsbLoadPlan plan;
    if (max_chunk_bytes == 0) {
        plan.error = "chunk size 0";
        return plan;
    }

    // Points into the caller's chunks, which must stay unchanged during the call.
    std::vector<const IntelHexChunk*> by_address;
    for (const IntelHexChunk& chunk : chunks) {
        // With no bytes, the last address below would come out one before the first.
        if (chunk.bytes.empty()) {
            continue;
        }
        // The first and the last byte decide: RAM ranges have no holes.
        const std::uint64_t first = chunk.address;
        // Summed in 64 bits, so a chunk near the top of the address space cannot wrap round and
        // seem to fit.
        const std::uint64_t last = first + chunk.bytes.size() - 1;
        const RamRange* range = range_holding(chip, first);
        if (range == nullptr || last > range->last) {
            // Names the first bad byte: on the FX2, 32 bytes from 0x1FF0 end at 0x200F, so the
            // message says 0x2000.
            const std::uint64_t outside = range == nullptr ? first : std::uint64_t{range->last} + 1;
            plan.error = "address " + hex4(outside) + " lies outside the " + chip.name +
                         "'s on-chip RAM (" + ram_list(chip) + ")";
            return plan;
        }
        by_address.push_back(&chunk);
    }
    // The merge below compares each chunk with the last run alone, which works only in ascending
    // order.
    std::stable_sort(
        by_address.begin(), by_address.end(),
        [](const IntelHexChunk* a, const IntelHexChunk* b) { return a->address < b->address; });

    // Contiguous runs of bytes; records that repeat bytes (the reader has made sure they agree)
    // add only what lies past the run's end. Ranges are disjoint, so a run stays in one.
    struct Run {
        std::uint32_t address;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Run> runs;
    for (const IntelHexChunk* chunk : by_address) {
        if (!runs.empty()) {
            Run& run = runs.back();
            const std::uint64_t run_end = std::uint64_t{run.address} + run.bytes.size();
            // A chunk starting exactly at the run's end joins it too. For a run of 16 bytes at
            // 0x0000 and 16 more at 0x0008, the ends are 0x10 and 0x18, so the chunk's last 8
            // bytes are added.
            if (chunk->address <= run_end) {
                const std::uint64_t chunk_end = std::uint64_t{chunk->address} + chunk->bytes.size();
                if (chunk_end > run_end) {
                    run.bytes.insert(run.bytes.end(),
                                     chunk->bytes.end() - static_cast<long>(chunk_end - run_end),
                                     chunk->bytes.end());
                }
                continue;
            }
        }
        runs.push_back({chunk->address, chunk->bytes});
    }

    // The processor must be halted before its code memory is overwritten, and is released only
    // after the last piece.
    plan.writes.push_back({chip.cpucs, {kCpucsHalt}});
    for (const Run& run : runs) {
        // With a limit of 64, a run of 100 bytes becomes 64 bytes at its address and 36 at address
        // + 64.
        for (std::size_t offset = 0; offset < run.bytes.size(); offset += max_chunk_bytes) {
            const std::size_t size = std::min(max_chunk_bytes, run.bytes.size() - offset);
            const auto begin = run.bytes.begin() + static_cast<long>(offset);
            plan.writes.push_back({static_cast<std::uint16_t>(run.address + offset),
                                   {begin, begin + static_cast<long>(size)}});
        }
    }
    plan.writes.push_back({chip.cpucs, {kCpucsRun}});
    return plan;
}

}  // namespace ombrax
