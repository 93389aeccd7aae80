#include "logging/followed_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "logging/csv_log_records.h"
#include "tests/support/test_files.h"

namespace ombrax {

namespace {

std::string csv_entry(int second, const char* temperature) {
    const std::string stamp = "2027-01-02T09:00:0" + std::to_string(second) + ".000";
    return stamp + "," + "2027-01-02T10:00:0" + std::to_string(second) + ".000+01:00," +
           temperature + ",0x0322,2027-01-02T09:00:00.000\r\n";
}

class FollowedLogTest : public ::testing::Test {
  protected:
    void append(const std::string& bytes) {
        std::ofstream(path_, std::ios::binary | std::ios::app) << bytes;
    }
    void replace(const std::string& bytes) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::filesystem::path path_ = test_file_path("followed_log_test", ".csv");
    void TearDown() override { std::filesystem::remove(path_); }
};

// A log written while it is followed: each update takes what was added, a line waits for its
// end, and a rotation (emptied and begun again, or replaced) reads it from its start.
TEST_F(FollowedLogTest, TakesUpWhatIsAddedAndStartsAgainAfterARotation) {
    replace(std::string(csv_log_records::kHeaderLine) + csv_entry(0, "25.062") +
            csv_entry(1, "25.125"));
    FollowedLog log(path_, {}, nullptr);
    EXPECT_EQ(log.update(), FollowedLog::Change::appended);
    EXPECT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.update(), FollowedLog::Change::none);

    const std::string third = csv_entry(2, "25.5");
    append(third.substr(0, 30));  // being written
    EXPECT_EQ(log.update(), FollowedLog::Change::none);
    append(third.substr(30) + csv_entry(3, "26"));
    EXPECT_EQ(log.update(), FollowedLog::Change::appended);
    ASSERT_EQ(log.entries().size(), 4u);
    EXPECT_DOUBLE_EQ(log.entries().temperature(2), 25.5);
    EXPECT_EQ(log.entries().of(0, 4).entries, 4u);
    EXPECT_DOUBLE_EQ(log.entries().of(0, 4).maximum, 26.0);

    // copytruncate: emptied, then begun again by the writer.
    replace(std::string(csv_log_records::kHeaderLine) + csv_entry(5, "20"));
    EXPECT_EQ(log.update(), FollowedLog::Change::restarted);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_DOUBLE_EQ(log.entries().temperature(0), 20.0);

    // create: another file under the name, as long as the old one or longer.
    replace(std::string(csv_log_records::kHeaderLine) + csv_entry(7, "21") + csv_entry(8, "22") +
            csv_entry(9, "23"));
    EXPECT_EQ(log.update(), FollowedLog::Change::restarted);
    EXPECT_EQ(log.entries().size(), 3u);
}

// A log someone sent: each line that is no entry is passed over and named (the first few, then
// counted), and every line around them is read; a gone file is told.
TEST_F(FollowedLogTest, LinesThatAreNoEntryArePassedOverAndNamed) {
    std::string log = std::string(csv_log_records::kHeaderLine) + csv_entry(0, "25.062") +
                      "garbage\r\n" + csv_entry(1, "25.125");
    for (int bad = 0; bad < 5; ++bad) {
        log += "2027-01-02T09:00:0" + std::to_string(bad) + ".000,x\r\n";
    }
    log += csv_entry(2, "25.25");
    replace(log);
    FollowedLog log_read(path_, {}, nullptr);
    EXPECT_EQ(log_read.update(), FollowedLog::Change::appended);
    ASSERT_EQ(log_read.entries().size(), 3u);
    EXPECT_DOUBLE_EQ(log_read.entries().temperature(2), 25.25);
    EXPECT_EQ(log_read.lines_passed_over(), 6u);
    ASSERT_EQ(log_read.passed_over().size(), FollowedLog::kNamedPassedOver);
    EXPECT_NE(log_read.passed_over()[0].find("line 3 is not an entry of a CSV log: garbage"),
              std::string::npos)
        << log_read.passed_over()[0];
    EXPECT_NE(log_read.passed_over()[2].find("line 6 "), std::string::npos);
    EXPECT_TRUE(log_read.error().empty()) << log_read.error();

    std::filesystem::remove(path_);
    EXPECT_EQ(log_read.update(), FollowedLog::Change::failed);
    EXPECT_NE(log_read.error().find("cannot read"), std::string::npos) << log_read.error();
    // Moved away and made again (a rotation by rename): read anew, the error gone.
    replace(std::string(csv_log_records::kHeaderLine) + csv_entry(4, "24") + csv_entry(5, "25"));
    EXPECT_EQ(log_read.update(), FollowedLog::Change::restarted);
    EXPECT_EQ(log_read.entries().size(), 2u);
    EXPECT_EQ(log_read.lines_passed_over(), 0u);
    EXPECT_TRUE(log_read.error().empty()) << log_read.error();
}

// A line with no end in the bytes one update reads: passed over to its end, the lines after it
// read, and no update spins on it; one the file ends within waits, caught up.
TEST_F(FollowedLogTest, ALineLongerThanAnUpdateReadsIsPassedOver) {
    replace(std::string(csv_log_records::kHeaderLine) + csv_entry(0, "25.062") +
            std::string(FollowedLog::kLongestLine + 100, 'x') + "\r\n" + csv_entry(1, "26"));
    FollowedLog log(path_, {}, nullptr);
    for (int update = 0; update < 4 && !log.caught_up(); ++update) {
        EXPECT_NE(log.update(), FollowedLog::Change::failed) << log.error();
    }
    ASSERT_TRUE(log.caught_up());
    log.update();
    ASSERT_EQ(log.entries().size(), 2u);
    ASSERT_EQ(log.lines_passed_over(), 1u);
    EXPECT_EQ(log.passed_over()[0], "line 3 is longer than 8 MiB and is not read");

    append(std::string(FollowedLog::kLongestLine + 5, 'y'));  // still being written
    for (int update = 0;
         update < 4 && !(log.update() == FollowedLog::Change::none && log.caught_up()); ++update) {
    }
    EXPECT_TRUE(log.caught_up());
    EXPECT_EQ(log.entries().size(), 2u);
}

// A tail torn mid-line is not counted as read: its end, when it comes, completes the entry.
TEST_F(FollowedLogTest, ATornTailIsReadWhenItsEndComes) {
    const std::string second = csv_entry(1, "25.125");
    replace(std::string(csv_log_records::kHeaderLine) + csv_entry(0, "25.062") +
            second.substr(0, 20));
    FollowedLog log(path_, {}, nullptr);
    log.update();
    EXPECT_EQ(log.entries().size(), 1u);
    append(second.substr(20));
    EXPECT_EQ(log.update(), FollowedLog::Change::appended);
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_DOUBLE_EQ(log.entries().temperature(1), 25.125);
    EXPECT_EQ(log.lines_passed_over(), 0u);
}

}  // namespace

}  // namespace ombrax
