#include "logging/log_file_content.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/logging/log_test_files.h"

namespace ombrax {

namespace {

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

TEST(LogFileContent, OnlyTheFirstBytesCount) {
    const std::string text(log_file_content::kHeadBytes, 'a');
    EXPECT_EQ(log_file_content::classify(text + '\0'), LogFileContent::text);
    EXPECT_EQ(log_file_content::classify(text.substr(1) + '\0'), LogFileContent::binary);
    EXPECT_EQ(log_file_content::classify("xPK\x03\x04"), LogFileContent::text)
        << "not at the start";
    EXPECT_EQ(log_file_content::classify(""), LogFileContent::text);
}

TEST(LogFileContent, FilesThatCannotBeReadCountAsText) {
    TempFolder folder;
    EXPECT_EQ(log_file_content::of_file(folder / "missing.xls"), LogFileContent::text);
    EXPECT_EQ(log_file_content::of_file(folder.path()), LogFileContent::text) << "a folder";
    write_file(folder / "book.xls", fixture_bytes("workbook_zip.xls"));
    EXPECT_EQ(log_file_content::of_file(folder / "book.xls"), LogFileContent::workbook);
}

}  // namespace

}  // namespace ombrax
