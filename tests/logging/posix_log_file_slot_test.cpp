/*
 * Checks that PosixLogFileSlot puts a record into a file whole or not at all, and that it ends
 * closed either way. Tests go through append_record for a complete entry, or call open, write and
 * close themselves to see the states in between. Two tests make a record stop partway, by a size
 * limit and by a full disk, and compare the file byte for byte with what it held before.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>

#include "logging/posix_log_file_slot.h"
#include "tests/logging/log_test_files.h"

namespace ombrax {

namespace {

// 18 bytes: 8 for the time, 1 for the tab, 7 for the temperature with its space and 2 for the line
// end.
constexpr std::string_view kRecord = "10:00:00\t 25.062\r\n";

class PosixLogFileSlotTest : public testing::Test {
  protected:
    TempFolder folder;
    PosixLogFileSlot slot;
};

TEST_F(PosixLogFileSlotTest, AppendsWholeRecordsToANewOrExistingFile) {
    const auto path = folder / "log.xls";
    EXPECT_FALSE(slot.file_length(path).has_value());
    ASSERT_TRUE(append_record(slot, path, "ab"));
    EXPECT_FALSE(slot.is_open());
    // The second call must neither empty the file nor add anything between the records: 2 + 18 =
    // 20 bytes.
    ASSERT_TRUE(append_record(slot, path, kRecord));
    EXPECT_EQ(file_bytes(path), "ab" + std::string(kRecord));
    EXPECT_EQ(slot.file_length(path), 2 + kRecord.size());
}

TEST_F(PosixLogFileSlotTest, OneFileAtATime) {
    const auto path = folder / "log.xls";
    EXPECT_FALSE(slot.write_record(kRecord)) << "nothing is open";
    EXPECT_FALSE(slot.open_file_length().has_value()) << "nothing is open";
    ASSERT_TRUE(slot.open_for_append(path));
    EXPECT_EQ(slot.open_file_length(), 0U) << "the file just made";
    ASSERT_TRUE(slot.write_record(kRecord));
    EXPECT_EQ(slot.open_file_length(), kRecord.size());
    // Refused while the first file is open, and refused before anything is created, as the check
    // at the end shows.
    EXPECT_FALSE(slot.open_for_append(folder / "other.xls"));
    EXPECT_TRUE(slot.close());
    EXPECT_TRUE(slot.close()) << "closing a closed slot";
    EXPECT_FALSE(std::filesystem::exists(folder / "other.xls"));
}

TEST_F(PosixLogFileSlotTest, OpenFailsForADirectoryOrARemovedFolder) {
    std::filesystem::create_directory(folder / "dir.xls");
    EXPECT_FALSE(append_record(slot, folder / "dir.xls", kRecord));
    EXPECT_FALSE(slot.is_open());
    // Read before the next attempt, which fails for another reason.
    EXPECT_EQ(slot.last_error(), std::errc::is_a_directory);
    std::filesystem::create_directory(folder / "gone");
    std::filesystem::remove(folder / "gone");
    EXPECT_FALSE(append_record(slot, folder / "gone" / "log.xls", kRecord));
    EXPECT_FALSE(slot.is_open());
}

TEST_F(PosixLogFileSlotTest, AFileSizeLimitLeavesTheFileAsItWas) {
    const auto path = folder / "log.xls";
    const std::string before = whole_lines_of_size(300);
    write_file(path, before);
    // The limit binds the child alone; the child reports what it saw by its exit status.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Passing the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets
        // the write fail with an error that the slot can report.
        PosixLogFileSlot child_slot;  // ignores SIGXFSZ
        // The file has 300 bytes and may grow to 305, so at most 5 of the record's 18 bytes fit.
        const rlimit limit{before.size() + 5, before.size() + 5};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            std::_Exit(3);
        }
        const bool appended = append_record(child_slot, path, kRecord);
        if (!appended && child_slot.last_error() != std::errc::file_too_large) {
            std::_Exit(4);
        }
        // _Exit runs no destructors, so the child's copy of `folder` does not delete the files the
        // parent still compares. Nor may the child return from the test, or it would run the
        // remaining ones too.
        std::_Exit(appended ? 1 : (child_slot.is_open() ? 2 : 0));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: reported written, 2: left open, 3: no limit, 4: not named as too large";
    EXPECT_EQ(file_bytes(path), before);
}

TEST_F(PosixLogFileSlotTest, AFullFileSystemLeavesNoPartialLine) {
    SmallTmpfs tmpfs("8k");
    if (!tmpfs.mounted()) {
        GTEST_SKIP() << tmpfs.why();
    }
    // The log ends 10 bytes before the end of its page and a filler takes the other page, so
    // the record's first 10 bytes get in and the rest finds the disk full.
    const std::string before = whole_lines_of_size(4096 - 10);
    write_file(tmpfs / "log.xls", before);
    write_file(tmpfs / "filler", std::string(4096, 'x'));
    ASSERT_EQ(file_bytes(tmpfs / "filler").size(), 4096u) << "the filler must fit";
    // 4086 + 18 bytes would need 4104, and the page ends at 4096.
    EXPECT_FALSE(append_record(slot, tmpfs / "log.xls", kRecord));
    EXPECT_FALSE(slot.is_open());
    EXPECT_EQ(file_bytes(tmpfs / "log.xls"), before);
    // The error must still be the one from the failed write, although the slot has cut the file
    // back and closed it since.
    EXPECT_EQ(slot.last_error(), std::errc::no_space_on_device) << slot.last_error().message();
}

}  // namespace

}  // namespace ombrax
