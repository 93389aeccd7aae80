/*
 * Checks the list of memory writes planned from HEX chunks, as plain data with no board or
 * transport involved. An accepted plan opens by writing 1 to the CPUCS register and closes by
 * writing 0, with the firmware between them in address order, merged where contiguous and cut at
 * 1023 bytes. A refused plan carries an error and no writes. Two tables of cases drive the chunk
 * boundaries and the RAM limits.
 */
#include "board/ezusb_loader.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ombrax {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Values wrap after 255, so the pattern repeats every 256 bytes; a byte lost or doubled at a
// 1023-byte cut still shifts what follows.
Bytes counting(std::size_t size, std::uint8_t first = 0) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(first + i);
    }
    return bytes;
}

TEST(EzUsbLoaderTest, HaltsWritesMergedChunksByAddressAndReleases) {
    // Out of order, contiguous, repeated: as linkers and hand edits leave files.
    const std::vector<IntelHexChunk> chunks{
        {0x0100, {0xAA, 0xBB}}, {0x0000, {0x02, 0x00, 0x03}},
        {0x0003, {0x75, 0x81}}, {0x0004, {0x81, 0x5F}},  // repeats 0x0004, adds 0x0005
        {0x0080, {0x01}},       {0xE000, {0x10, 0x20}},
    };
    const EzUsbLoadPlan plan = plan_ezusb_load(chunks, EzUsbFamily::fx2);
    // The streamed message is evaluated only when the assertion fails, so the error is not
    // dereferenced for a good plan.
    ASSERT_TRUE(plan.ok()) << *plan.error;
    // The three bytes at 0x0000 end where 0x0003 begins, and the chunk at 0x0004 repeats 0x81
    // before adding 0x5F, which makes one write of six bytes. The gap before 0x0080 starts a new
    // write.
    EXPECT_EQ(plan.writes, (std::vector<EzUsbWrite>{
                               {0xE600, {0x01}},
                               {0x0000, {0x02, 0x00, 0x03, 0x75, 0x81, 0x5F}},
                               {0x0080, {0x01}},
                               {0x0100, {0xAA, 0xBB}},
                               {0xE000, {0x10, 0x20}},
                               {0xE600, {0x00}},
                           }));
}

// Only the register's address depends on the family here; the values 1 and 0 and their places at
// both ends stay the same.
TEST(EzUsbLoaderTest, TheOlderFamilyHasItsCpucsElsewhere) {
    const EzUsbLoadPlan plan = plan_ezusb_load({{0x0000, {0x02}}}, EzUsbFamily::an21);
    ASSERT_TRUE(plan.ok());
    EXPECT_EQ(plan.writes.front(), (EzUsbWrite{0x7F92, {0x01}}));
    EXPECT_EQ(plan.writes.back(), (EzUsbWrite{0x7F92, {0x00}}));
}

struct ChunkCase {
    const char* name;
    std::size_t run_bytes;
    // Firmware writes only; the halt and the release around them are not listed.
    std::vector<std::pair<std::uint16_t, std::size_t>> expected;  // address, size

    // GoogleTest finds this by argument lookup and prints the case's name instead of its raw
    // bytes.
    friend void PrintTo(const ChunkCase& c, std::ostream* os) { *os << c.name; }
};

class EzUsbChunkTest : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(EzUsbChunkTest, SplitsARunIntoChunksOfAtMost1023Bytes) {
    // Sixteen-byte records, as HEX files hold them, for a run of the given length.
    const Bytes all = counting(GetParam().run_bytes, 7);
    std::vector<IntelHexChunk> chunks;
    for (std::size_t at = 0; at < all.size(); at += 16) {
        // The last record may be short: 1022 bytes make 63 records of 16 and one of 14.
        const std::size_t size = std::min<std::size_t>(16, all.size() - at);
        chunks.push_back(
            {static_cast<std::uint32_t>(0x0200 + at),
             {all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + size)}});
    }
    const EzUsbLoadPlan plan = plan_ezusb_load(chunks, EzUsbFamily::fx2lp);
    ASSERT_TRUE(plan.ok()) << *plan.error;
    // The two extra writes are the halt and the release, so firmware write i sits at index i + 1.
    ASSERT_EQ(plan.writes.size(), GetParam().expected.size() + 2);
    Bytes joined;
    for (std::size_t i = 0; i < GetParam().expected.size(); ++i) {
        const EzUsbWrite& write = plan.writes[i + 1];
        EXPECT_EQ(write.address, GetParam().expected[i].first) << "chunk " << i;
        EXPECT_EQ(write.bytes.size(), GetParam().expected[i].second) << "chunk " << i;
        joined.insert(joined.end(), write.bytes.begin(), write.bytes.end());
    }
    // Right sizes and addresses alone would not show a byte dropped or repeated at a cut; the
    // joined content does.
    EXPECT_EQ(joined, all);
}

// Each full chunk moves the address by 0x3FF: 0x0200, 0x05FF, 0x09FE. For 2500 bytes, two full
// chunks take 2046 and leave 454.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, EzUsbChunkTest,
    ::testing::Values(ChunkCase{"OneByteBelow", 1022, {{0x0200, 1022}}},
                      ChunkCase{"Exactly", 1023, {{0x0200, 1023}}},
                      ChunkCase{"OneByteAbove", 1024, {{0x0200, 1023}, {0x05FF, 1}}},
                      ChunkCase{"TwoExactly", 2046, {{0x0200, 1023}, {0x05FF, 1023}}},
                      ChunkCase{"Longer", 2500, {{0x0200, 1023}, {0x05FF, 1023}, {0x09FE, 454}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RamCase {
    const char* name;
    EzUsbFamily family;
    // Wider than 16 bits on purpose: 0x10000 cut to 16 bits would become 0x0000 and pass as valid
    // RAM.
    std::uint32_t address;
    std::size_t size;
    const char* refusal;  // nullptr: accepted

    friend void PrintTo(const RamCase& c, std::ostream* os) { *os << c.name; }
};

class EzUsbRamTest : public ::testing::TestWithParam<RamCase> {};

TEST_P(EzUsbRamTest, RefusesEveryByteOutsideTheOnChipRam) {
    const RamCase& c = GetParam();
    // The first chunk is valid in every family tested, so a refusal must also discard writes that
    // would have been fine by themselves.
    const EzUsbLoadPlan plan =
        plan_ezusb_load({{0x0000, {0x02}}, {c.address, counting(c.size)}}, c.family);
    if (c.refusal == nullptr) {
        EXPECT_TRUE(plan.ok()) << *plan.error;
        return;
    }
    ASSERT_FALSE(plan.ok());
    EXPECT_TRUE(plan.writes.empty()) << "nothing of a refused file is written";
    EXPECT_EQ(*plan.error, c.refusal);
}

// The error names the first byte outside RAM, not the start of its chunk: 0x20 bytes from 0x1B30
// reach 0x1B4F, and the message gives 0x1B40. The accepted cases touch the last valid byte of a
// range, such as 0xE000 plus 0x200 bytes ending at 0xE1FF.
INSTANTIATE_TEST_SUITE_P(
    Ranges, EzUsbRamTest,
    ::testing::Values(RamCase{"Fx2CodeEnd", EzUsbFamily::fx2, 0x1FFE, 2, nullptr},
                      RamCase{"Fx2PastCodeEnd", EzUsbFamily::fx2, 0x1FFF, 2,
                              "address 0x2000 lies outside the FX2's on-chip RAM (0x0000-0x1FFF, "
                              "0xE000-0xE1FF)"},
                      RamCase{"Fx2DataRam", EzUsbFamily::fx2, 0xE000, 0x200, nullptr},
                      RamCase{"Fx2PastDataRam", EzUsbFamily::fx2, 0xE1F0, 0x11,
                              "address 0xE200 lies outside the FX2's on-chip RAM (0x0000-0x1FFF, "
                              "0xE000-0xE1FF)"},
                      RamCase{"Fx2Cpucs", EzUsbFamily::fx2, 0xE600, 1,
                              "address 0xE600 lies outside the FX2's on-chip RAM (0x0000-0x1FFF, "
                              "0xE000-0xE1FF)"},
                      RamCase{"Fx2lpCodeEnd", EzUsbFamily::fx2lp, 0x3F00, 0x100, nullptr},
                      RamCase{"Fx2lpPastCodeEnd", EzUsbFamily::fx2lp, 0x4000, 1,
                              "address 0x4000 lies outside the FX2LP's on-chip RAM (0x0000-0x3FFF, "
                              "0xE000-0xE1FF)"},
                      RamCase{
                          "Above64KiB", EzUsbFamily::fx2lp, 0x10000, 1,
                          "address 0x10000 lies outside the FX2LP's on-chip RAM (0x0000-0x3FFF, "
                          "0xE000-0xE1FF)"},
                      RamCase{"An21CodeEnd", EzUsbFamily::an21, 0x1B3F, 1, nullptr},
                      RamCase{"An21BulkBuffers", EzUsbFamily::an21, 0x1B30, 0x20,
                              "address 0x1B40 lies outside the AN21xx/EZ-USB FX's on-chip RAM "
                              "(0x0000-0x1B3F)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace ombrax
