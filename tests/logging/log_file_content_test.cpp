/*
 * Pins down how bytes are judged to be a workbook, other binary data or text, and how the first
 * record tells which log format a file has. classify judges a whole string, Scanner reaches its
 * verdict on pieces fed in order, and inspect and of_file do the same for a path. inspect also
 * gives the length, the format and whether the last line is ended.
 */
#include "logging/log_file_content.h"

#include <gtest/gtest.h>

#include <string>

#include "logging/csv_log_records.h"
#include "logging/log_records.h"
#include "tests/logging/log_test_files.h"

namespace ombrax {

namespace {

using namespace std::string_literals;

TEST(LogFileContent, WorkbooksAndBinaryDataAreToldFromText) {
    struct Case {
        const char* fixture;
        LogFileContent content;
    };
    for (const Case& c : {Case{"workbook_compound.xls", LogFileContent::workbook},
                          Case{"workbook_zip.xls", LogFileContent::workbook},
                          Case{"binary_nul.xls", LogFileContent::binary},
                          Case{"restarted_log.xls", LogFileContent::text},
                          Case{"header.xls", LogFileContent::text}}) {
        EXPECT_EQ(log_file_content::classify(fixture_bytes(c.fixture)), c.content) << c.fixture;
    }
}

TEST(LogFileContent, EveryByteCountsWhereverItStands) {
    // The long run of plain lines puts the offending bytes far from the start, where a check of
    // the first block would miss them.
    const std::string lines = whole_lines_of_size(100'000);
    struct Case {
        std::string bytes;
        LogFileContent content;
        const char* what;
    };
    // Bytes above 7F are allowed if Windows-1252 has a character for them: C3 A9 alone would pass
    // as two characters, but 90 is unassigned, so C5 90 makes the text binary. "PK" 05 06 with 18
    // zero bytes is the whole 22-byte end record of an empty zip. A zip signature counts as a
    // workbook only at the start; further on, its control bytes make the data binary.
    const Case cases[] = {
        {lines + '\0', LogFileContent::binary, "a NUL far past the start"},
        {lines + "\x1B[0m\r\n", LogFileContent::binary, "an escape sequence"},
        {lines + "x\x7F", LogFileContent::binary, "DEL"},
        {"caf\xC3\xA9 \xC5\x90\r\n", LogFileContent::binary, "UTF-8 with a code 1252 leaves out"},
        {"%PDF-1.7\n%comment\n", LogFileContent::binary, "a PDF of plain ASCII"},
        {"PK\x05\x06"s + std::string(18, '\0'), LogFileContent::workbook, "an empty zip"},
        {"notes\r\nPK\x03\x04 stored\r\n", LogFileContent::binary, "a zip record past the start"},
        {"Time\tTemp (\xB0"
         "C)\r\n10:00:00\t 25.062\r\n\f\r\n",
         LogFileContent::text, "Windows-1252 with a form feed"},
        {"", LogFileContent::text, "nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(log_file_content::classify(c.bytes), c.content) << c.what;
    }
    // In pieces as a file is read: the verdict and the start are those of the whole.
    log_file_content::Scanner scanner;
    // The PDF signature is split between two feeds, so the scanner has to join the start before it
    // compares.
    scanner.feed("%PD");
    scanner.feed("F-1.4 ");
    EXPECT_EQ(scanner.content(), LogFileContent::binary);
    EXPECT_EQ(scanner.start(), "%PDF-1.4 ");
}

TEST(LogFileContent, AProgramsLogIsToldByItsFirstRecord) {
    EXPECT_EQ(log_format_of_start(log_records::kHeaderLine), LogFormat::xls);
    // A log that begins with a restart marker and has no header is still recognised.
    EXPECT_EQ(log_format_of_start(std::string(log_records::kRestartMarker) + "10:00"),
              LogFormat::xls);
    EXPECT_EQ(log_format_of_start(csv_log_records::kHeaderLine), LogFormat::csv);
    EXPECT_EQ(log_format_of_start("time,temperature_c,register\r\n"), std::nullopt)
        << "an earlier CSV log has other columns";
    EXPECT_EQ(log_format_of_start("hello world"), std::nullopt);
}

TEST(LogFileContent, AFileIsInspectedWhole) {
    TempFolder folder;
    // A missing file is no error: it is text of length 0, and its end counts as a line end
    // although it has no line.
    const LogFileInspection missing = log_file_content::inspect(folder / "missing.xls");
    EXPECT_EQ(missing.content, LogFileContent::text);
    EXPECT_EQ(missing.length, 0u);
    EXPECT_TRUE(missing.ends_with_line_end);
    EXPECT_EQ(log_file_content::of_file(folder.path()), LogFileContent::text) << "a folder";

    write_file(folder / "book.xls", fixture_bytes("workbook_zip.xls"));
    EXPECT_EQ(log_file_content::of_file(folder / "book.xls"), LogFileContent::workbook);

    // Longer than one read: the NUL in the last piece still counts.
    const std::string lines = whole_lines_of_size(200'000);
    write_file(folder / "late_nul.xls", std::string(log_records::kHeaderLine) + lines + '\0');
    EXPECT_EQ(log_file_content::of_file(folder / "late_nul.xls"), LogFileContent::binary);

    write_file(folder / "cut.csv", std::string(csv_log_records::kHeaderLine) + "2026-12-14T09");
    // The line is cut after "2026-12-14T09", 13 characters behind the header. The format is known
    // from the header alone, however the file ends.
    const LogFileInspection cut = log_file_content::inspect(folder / "cut.csv");
    EXPECT_EQ(cut.format, LogFormat::csv);
    EXPECT_FALSE(cut.ends_with_line_end);
    EXPECT_EQ(cut.length, csv_log_records::kHeaderLine.size() + 13);
}

}  // namespace

}  // namespace ombrax
