/*
 * Checks that Win32LogFileSlot appends whole records on Windows, and under Wine, and leaves a file
 * unchanged when it cannot. OtherHandle plays a second program that holds the same file, to test
 * what sharing the slot allows and what it cannot get past. A table of unusable paths runs one
 * refusal test per cause. Read-only files and full disks depend on the machine, so those tests
 * skip when their condition cannot be had.
 */
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "logging/win32_log_file_slot.h"
#include "tests/logging/log_test_files.h"

namespace ombrax {

namespace {

// 18 bytes: 8 for the time, 1 for the tab, 7 for the temperature with its space and 2 for the line
// end.
constexpr std::string_view kRecord = "10:00:00\t 25.062\r\n";

// Another program's handle on the file, with the access and sharing it chose.
class OtherHandle {
  public:
    // OPEN_EXISTING makes the call fail for a missing file instead of creating it, so the test
    // must write the file first. A failed open shows only through is_open().
    OtherHandle(const std::filesystem::path& path, DWORD access, DWORD share)
        : handle_(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OtherHandle() {
        if (is_open()) {
            CloseHandle(handle_);
        }
    }
    // A copy would close the same handle a second time.
    OtherHandle(const OtherHandle&) = delete;
    OtherHandle& operator=(const OtherHandle&) = delete;

    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null.
    bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool write(std::string_view bytes) {
        DWORD written = 0;
        // WriteFile can succeed with fewer bytes than asked for, so the count is compared too.
        return WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                         nullptr) &&
               written == bytes.size();
    }

  private:
    HANDLE handle_;
};

class Win32LogFileSlotTest : public testing::Test {
  protected:
    // With an empty folder path, the file names would be relative and the tests would write into
    // the current directory.
    void SetUp() override { ASSERT_FALSE(folder.path().empty()) << "no temporary folder"; }

    TempFolder folder;
    Win32LogFileSlot slot;
};

TEST_F(Win32LogFileSlotTest, AppendsWholeRecordsToANewOrExistingFile) {
    const auto path = folder / "log.xls";
    EXPECT_FALSE(slot.file_length(path).has_value());
    ASSERT_TRUE(append_record(slot, path, "ab"));
    EXPECT_FALSE(slot.is_open());
    ASSERT_TRUE(append_record(slot, path, kRecord));
    EXPECT_EQ(file_bytes(path), "ab" + std::string(kRecord));
    EXPECT_EQ(slot.file_length(path), 2 + kRecord.size());
    EXPECT_FALSE(slot.file_length(folder.path()).has_value()) << "a folder has no length";
}

TEST_F(Win32LogFileSlotTest, OneFileAtATime) {
    const auto path = folder / "log.xls";
    EXPECT_FALSE(slot.write_record(kRecord)) << "nothing is open";
    EXPECT_FALSE(slot.open_file_length().has_value()) << "nothing is open";
    ASSERT_TRUE(slot.open_for_append(path));
    EXPECT_EQ(slot.open_file_length(), 0U) << "the file just made";
    ASSERT_TRUE(slot.write_record(kRecord));
    EXPECT_EQ(slot.open_file_length(), kRecord.size());
    // Refused while the first file is open, and without creating the second one, as the last check
    // shows.
    EXPECT_FALSE(slot.open_for_append(folder / "other.xls"));
    EXPECT_TRUE(slot.close());
    EXPECT_TRUE(slot.close()) << "closing a closed slot";
    EXPECT_FALSE(std::filesystem::exists(folder / "other.xls"));
}

TEST_F(Win32LogFileSlotTest, WhileOpenOthersMayReadAndAppendAndEveryRecordGoesAtTheEnd) {
    const auto path = folder / "log.xls";
    write_file(path, "head\r\n");
    ASSERT_TRUE(slot.open_for_append(path));
    // Windows compares sharing both ways: this handle must allow writing because the slot already
    // has write access, and the slot must allow reading. Leaving out FILE_SHARE_WRITE would fail
    // the open whatever the slot shares.
    OtherHandle reader(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_TRUE(reader.is_open()) << "a reader is shut out while an entry is written";
    // FILE_APPEND_DATA without the general write right makes each write go to the end of the file.
    OtherHandle appender(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(appender.is_open());
    // Written after the slot was opened. Had the slot kept the end it found at opening, byte 6,
    // its record would overwrite "other" instead of following it.
    ASSERT_TRUE(appender.write("other\r\n"));
    EXPECT_TRUE(slot.write_record(kRecord));
    EXPECT_TRUE(slot.close());
    EXPECT_EQ(file_bytes(path), "head\r\nother\r\n" + std::string(kRecord));
}

TEST_F(Win32LogFileSlotTest, AFileHeldWithoutSharingCannotBeAppendedToUntilItIsReleased) {
    const auto path = folder / "log.xls";
    write_file(path, "head\r\n");
    {
        // A share mode of 0 keeps others from opening the file for reading or writing until this
        // handle is closed, at the end of the block.
        OtherHandle holder(path, GENERIC_READ, 0);
        ASSERT_TRUE(holder.is_open());
        EXPECT_FALSE(append_record(slot, path, kRecord));
        EXPECT_FALSE(slot.is_open());
    }
    // The same slot is used again, so the failed attempt must not have left it in a state that
    // blocks the next one.
    EXPECT_TRUE(append_record(slot, path, kRecord));
    EXPECT_EQ(file_bytes(path), "head\r\n" + std::string(kRecord));
}

// A path that cannot be a log, made ready inside the test's folder; the log's bytes, if it has
// any, must be unchanged afterwards.
struct UnusablePath {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Called inside the test, because the temporary folder does not exist yet when the table is
    // built.
    std::function<std::filesystem::path(const std::filesystem::path& folder)> prepare;
};

// GoogleTest finds this by the argument's type; without it, a failure would print the struct as
// raw bytes.
void PrintTo(const UnusablePath& path, std::ostream* out) {
    *out << path.name;
}

class Win32LogFileSlotRefusesTest : public testing::TestWithParam<UnusablePath> {};

TEST_P(Win32LogFileSlotRefusesTest, OpeningFailsAndNothingIsWritten) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::filesystem::path path = GetParam().prepare(folder.path());
    // Read only for a regular file, since a folder, a missing path or a device has no content to
    // compare.
    const std::string before = std::filesystem::is_regular_file(path) ? file_bytes(path) : "";
    Win32LogFileSlot slot;
    EXPECT_FALSE(append_record(slot, path, kRecord));
    EXPECT_FALSE(slot.is_open());
    if (std::filesystem::is_regular_file(path)) {
        EXPECT_EQ(file_bytes(path), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, Win32LogFileSlotRefusesTest,
    testing::Values(UnusablePath{"DirectoryInTheFilesPlace",
                                 [](const std::filesystem::path& folder) {
                                     std::filesystem::create_directory(folder / "log.xls");
                                     return folder / "log.xls";
                                 }},
                    UnusablePath{"RemovedFolder",
                                 [](const std::filesystem::path& folder) {
                                     std::filesystem::create_directory(folder / "gone");
                                     // Creating and then removing the folder makes sure that the
                                     // parent of the path is missing.
                                     std::filesystem::remove(folder / "gone");
                                     return folder / "gone" / "log.xls";
                                 }},
                    UnusablePath{
                        "DeviceName",
                        [](const std::filesystem::path&) { return std::filesystem::path("NUL"); }}),
    [](const testing::TestParamInfo<UnusablePath>& info) { return info.param.name; });
TEST_F(Win32LogFileSlotTest, AReadOnlyFileIsNotAppendedTo) {
    const auto path = folder / "log.xls";
    write_file(path, "head\r\n");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    // Tries whether the attribute really keeps writers out. The handle is a temporary that closes
    // when the condition has been evaluated; held any longer, its share mode of 0 would itself
    // block the append below.
    if (OtherHandle(path, GENERIC_WRITE, 0).is_open()) {
        // Wine run as root: the attribute is the file's Unix write permission, which binds
        // no root.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "the read-only attribute does not keep writers out here (Wine as root)";
    }
    // The probe has shown that a writer is turned away, so this failure comes from the attribute.
    EXPECT_FALSE(append_record(slot, path, kRecord));
    EXPECT_FALSE(slot.is_open());
    EXPECT_EQ(file_bytes(path), "head\r\n");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);  // else the folder stays behind
}

// The folder of a small file system (8 KiB, two pages), named by the test's wrapper, which
// mounts it on the Linux side of Wine; without it the test skips.
TEST(Win32LogFileSlotFullDiskTest, ARecordThatLandsShortIsCutBackToWhereItBegan) {
    const char* folder = std::getenv("OMBRAX_SMALL_DISK_FOLDER");
    // An empty value counts as not set, else the files would go into the current directory.
    if (folder == nullptr || *folder == '\0') {
        GTEST_SKIP() << "no small file system given (OMBRAX_SMALL_DISK_FOLDER)";
    }
    const std::filesystem::path disk(folder);
    // The log ends 10 bytes before the end of its page and a filler takes the other page, so
    // the record's first 10 bytes get in and the rest finds the disk full.
    const std::string before = whole_lines_of_size(4096 - 10);
    write_file(disk / "log.xls", before);
    write_file(disk / "filler", std::string(4096, 'x'));
    // A filler that came out short would leave room for the record, and the append would succeed.
    ASSERT_EQ(file_bytes(disk / "filler").size(), 4096u) << "the filler must fit";
    Win32LogFileSlot slot;
    // The log has 4086 bytes and would need 4104, so 8 of the record's 18 bytes find no room.
    EXPECT_FALSE(append_record(slot, disk / "log.xls", kRecord));
    EXPECT_FALSE(slot.is_open());
    // The 10 bytes that did land must be cut off again, or the log would end in half a line.
    EXPECT_EQ(file_bytes(disk / "log.xls"), before);
}

}  // namespace

}  // namespace ombrax
