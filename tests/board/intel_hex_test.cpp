/*
 * Drives parse_intel_hex with small hand-built texts and checks either the chunks it returns or
 * the error it reports. record() turns an address, a type and data into one well-formed line, and
 * the tests join such lines with the line ends they need, closing with kEnd. Accepted texts are
 * compared chunk by chunk, in file order. Refused texts run through one parameterized test that
 * compares the line number and a part of the message. The last test parses the real firmware file
 * from the source tree.
 */
#include "board/intel_hex.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifndef OMBRAX_FIRMWARE_FILE
#error "OMBRAX_FIRMWARE_FILE must name firmware/OmbrixFW.hex of the source tree"
#endif

namespace ombrax {

namespace {

using Bytes = std::vector<std::uint8_t>;

// One record with a correct byte count and checksum, so a test can state what it means.
std::string record(std::uint16_t address, std::uint8_t type, const Bytes& data) {
    // The count field is a single byte, so data must hold at most 255 bytes for the record to be
    // well formed. The address goes in high byte first.
    Bytes all = {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                 static_cast<std::uint8_t>(address & 0xFF), type};
    all.insert(all.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (const auto byte : all) {
        sum += byte;
    }
    // The checksum makes all bytes of the record add up to 0 modulo 256. For data 02 00 03 at
    // address 0 the sum is 3 + 2 + 3 = 8, which gives 0xF8. When the sum is already a multiple of
    // 256, the result 0x100 is cut to 0 by the cast.
    all.push_back(static_cast<std::uint8_t>(0x100 - (sum & 0xFF)));
    std::string text = ":";
    for (const auto byte : all) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

// Carries no line end, so each test chooses LF, CR LF or none after it.
const std::string kEnd = ":00000001FF";

// The higher address comes first in the text, so a parser that sorted its chunks would fail here.
TEST(IntelHexTest, GivesDataRecordsInFileOrderAtTheirAddresses) {
    const auto result = parse_intel_hex(record(0x0010, 0, {0xAA, 0xBB}) + "\n" +
                                        record(0x0000, 0, {0x02, 0x00, 0x10}) + "\n" + kEnd + "\n");
    // The streamed part runs only when the assertion fails, so error is not dereferenced on a
    // successful result. The other tests rely on the same rule.
    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_EQ(result.chunks,
              (std::vector<IntelHexChunk>{{0x0010, {0xAA, 0xBB}}, {0x0000, {0x02, 0x00, 0x10}}}));
}

TEST(IntelHexTest, AcceptsCrLfLowerCaseDigitsEmptyRecordsAndBlankLinesAfterTheEnd) {
    // The first record is written by hand because record() gives upper case digits only. Its bytes
    // 02, AB and CD add up to 0x17A, hence the checksum 86. The empty record at 0x0005 must leave
    // no chunk behind, and a line with a single blank counts as blank after the end record.
    const auto result = parse_intel_hex(":02000000abcd86\r\n" + record(0x0005, 0, {}) + "\r\n" +
                                        kEnd + "\r\n\r\n \n");
    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_EQ(result.chunks, (std::vector<IntelHexChunk>{{0x0000, {0xAB, 0xCD}}}));
}

TEST(IntelHexTest, AcceptsAFileWithoutAFinalLineEnd) {
    EXPECT_TRUE(parse_intel_hex(record(0, 0, {1}) + "\n" + kEnd).ok());
}

TEST(IntelHexTest, ExtendedLinearAddressGivesTheUpperHalfAndRunsOnPast64KiB) {
    // The type 04 data 0001 becomes the upper 16 bits, so offset 0xFFFF means 0x1FFFF. The second
    // byte belongs at 0x20000, and both stay in one chunk because linear addresses carry on across
    // the boundary.
    const auto result = parse_intel_hex(record(0, 4, {0x00, 0x01}) + "\n" +
                                        record(0xFFFF, 0, {1, 2}) + "\n" + kEnd + "\n");
    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_EQ(result.chunks, (std::vector<IntelHexChunk>{{0x1FFFF, {1, 2}}}));
}

TEST(IntelHexTest, ExtendedSegmentAddressWrapsWithinItsSegment) {
    // The segment value 0x1000 is multiplied by 16 to give the base 0x10000. Offsets 0xFFFE and
    // 0xFFFF hold 1 and 2, then the offset wraps to 0, so 3 and 4 land at 0x10000. One record
    // therefore yields two chunks.
    const auto result = parse_intel_hex(record(0, 2, {0x10, 0x00}) + "\n" +
                                        record(0xFFFE, 0, {1, 2, 3, 4}) + "\n" + kEnd + "\n");
    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_EQ(result.chunks, (std::vector<IntelHexChunk>{{0x1FFFE, {1, 2}}, {0x10000, {3, 4}}}));
}

TEST(IntelHexTest, AcceptsRecordsThatGiveAnAddressTheSameByteAgain) {
    // Tools that merge files may repeat a record; only a second, different byte is a conflict.
    const auto result = parse_intel_hex(record(0x10, 0, {1, 2, 3}) + "\n" + record(0x20, 0, {4}) +
                                        "\n" + record(0x0F, 0, {0, 1, 2, 3, 0, 0}) + "\n" +
                                        record(0x11, 0, {2}) + "\n" + kEnd);
    ASSERT_TRUE(result.ok()) << result.error->message;
    // Repeated bytes are neither merged nor dropped: each data record keeps its own chunk, even
    // where the third one covers 0x10 to 0x12 again.
    EXPECT_EQ(result.chunks,
              (std::vector<IntelHexChunk>{
                  {0x10, {1, 2, 3}}, {0x20, {4}}, {0x0F, {0, 1, 2, 3, 0, 0}}, {0x11, {2}}}));
}

// One refused text with the error it must give. The name becomes the end of the test's name, so it
// must be unique and made of letters and digits. The line counts from 1, and message_part needs to
// be only a piece of the message.
struct BadHexCase {
    const char* name;
    std::string text;
    std::size_t line;
    std::string message_part;
};

class IntelHexErrorTest : public ::testing::TestWithParam<BadHexCase> {};

TEST_P(IntelHexErrorTest, RefusesTheFileNamingTheLine) {
    const auto result = parse_intel_hex(GetParam().text);
    ASSERT_FALSE(result.ok());
    // Records read before the bad one must not leak out: a failed result holds no chunks at all.
    EXPECT_TRUE(result.chunks.empty());
    EXPECT_EQ(result.error->line, GetParam().line);
    EXPECT_NE(result.error->message.find(GetParam().message_part), std::string::npos)
        << result.error->message;
}

// A valid first line for cases whose error must be found further down, again without a line end.
const std::string kData = record(0, 0, {0x02, 0x00, 0x03});

INSTANTIATE_TEST_SUITE_P(
    Errors, IntelHexErrorTest,
    ::testing::Values(
        BadHexCase{"BadStartCode", ";00000001FF\n", 1, "does not start with ':' (found ';')"},
        BadHexCase{"InvalidHexDigit", kData + "\n:0G000001FF\n", 2,
                   "invalid hex digit 'G' at column 3"},
        BadHexCase{"TrailingBlank", kEnd + " \n", 1, "invalid hex digit ' ' at column 12"},
        BadHexCase{"ControlCharacter", ":00000001F\x01\n", 1, "invalid hex digit byte 0x01"},
        BadHexCase{"OddDigitCount", ":00000001F\n", 1, "odd number of hex digits"},
        BadHexCase{"TooShort", ":000001FF\n", 1, "record too short"},
        BadHexCase{"StartCodeOnly", ":\n", 1, "record too short"},
        BadHexCase{"ByteCountAboveLine", ":03000000010200\n", 1,
                   "byte count 0x03 (3) does not match the 2 data bytes"},
        BadHexCase{"ByteCountBelowLine", ":0100000001020000\n", 1,
                   "does not match the 3 data bytes"},
        BadHexCase{"BadChecksum", kData + "\r\n:0800000002000375815F80FE21\r\n" + kEnd, 2,
                   "checksum 0x21 is wrong (expected 0x20)"},
        BadHexCase{"StartSegmentRecord", record(0, 3, {0, 0, 0, 0}) + "\n" + kEnd, 1,
                   "record type 03 (start segment address) is not supported"},
        BadHexCase{"StartLinearRecord", record(0, 5, {0, 0, 0, 0}) + "\n" + kEnd, 1,
                   "record type 05 (start linear address) is not supported"},
        BadHexCase{"UnknownRecordType", record(0, 6, {}) + "\n" + kEnd, 1,
                   "unknown record type 0x06"},
        BadHexCase{"EndRecordWithData", record(0, 1, {0}) + "\n", 1, "must hold no data"},
        BadHexCase{"LinearRecordWrongLength", record(0, 4, {1}) + "\n" + kEnd, 1,
                   "extended linear address record must hold 2 data bytes, not 1"},
        BadHexCase{"SegmentRecordWithAddress", record(0x10, 2, {0, 1}) + "\n" + kEnd, 1,
                   "extended segment address record must have address field 0000"},
        BadHexCase{"PastFourGiB",
                   record(0, 4, {0xFF, 0xFF}) + "\n" + record(0xFFFF, 0, {1, 2}) + "\n" + kEnd, 2,
                   "past the end of the 4 GiB address space"},
        BadHexCase{"EmptyLineInside", kData + "\n\n" + kEnd + "\n", 2, "empty line"},
        BadHexCase{"DataAfterEnd", kData + "\r\n" + kEnd + "\r\n\r\n" + kData + "\r\n", 4,
                   "data after the end-of-file record"},
        BadHexCase{"MissingEnd", kData + "\n" + kData + "\n", 2, "missing end-of-file record"},
        BadHexCase{"EmptyText", "", 1, "missing end-of-file record"},
        BadHexCase{"OverlapWithADifferentByte",
                   record(0x10, 0, {1, 2, 3, 4}) + "\n" + record(0x20, 0, {9}) + "\n" +
                       record(0x0E, 0, {7, 7, 1, 5}) + "\n" + kEnd,
                   3, "address 0x0011 already holds 0x02 from line 1; this record gives 0x05"},
        BadHexCase{"OverlapAcrossTwoEarlierRecords",
                   record(0x10, 0, {1, 2}) + "\n" + record(0x14, 0, {5, 6}) + "\n" +
                       record(0x11, 0, {2, 0, 0, 5, 7}) + "\n" + kEnd,
                   3, "address 0x0015 already holds 0x06 from line 2; this record gives 0x07"},
        BadHexCase{"OverlapThroughASegmentWrap",
                   record(0, 0, {1}) + "\n" + record(0xFFFF, 0, {2, 3}) + "\n" + kEnd, 2,
                   "address 0x0000 already holds 0x01 from line 1; this record gives 0x03"},
        BadHexCase{"OverlapOfTwoLinearSegments",
                   record(0, 4, {0x00, 0x01}) + "\n" + record(0, 0, {1}) + "\n" +
                       record(0, 2, {0x10, 0x00}) + "\n" + record(0, 0, {2}) + "\n" + kEnd,
                   4, "address 0x10000 already holds 0x01 from line 2; this record gives 0x02"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntelHexTest, ShippedFirmwareIsValidCrLfHexWithItsCode) {
    // Binary mode keeps the CR characters, which a text stream on Windows would remove before the
    // checks on line ends below.
    std::ifstream file(OMBRAX_FIRMWARE_FILE, std::ios::binary);
    ASSERT_TRUE(file) << OMBRAX_FIRMWARE_FILE;
    // The braces matter: with parentheses this line would declare a function instead of a string.
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};

    const auto result = parse_intel_hex(text);
    ASSERT_TRUE(result.ok()) << result.error->line << ": " << result.error->message;
    // LJMP 0003h; MOV SP,#5Fh; SJMP $
    EXPECT_EQ(
        result.chunks,
        (std::vector<IntelHexChunk>{{0x0000, {0x02, 0x00, 0x03, 0x75, 0x81, 0x5F, 0x80, 0xFE}}}));
    EXPECT_TRUE(text.ends_with("\r\n:00000001FF\r\n"));
    std::string without_line_ends = text;
    std::erase(without_line_ends, '\r');
    // Dropping every CR must shorten the text by exactly two, so no further CR hides in the file.
    EXPECT_EQ(without_line_ends.size() + 2, text.size()) << "two records, each ending in CR LF";
}

}  // namespace

}  // namespace ombrax
