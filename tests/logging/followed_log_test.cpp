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

TEST_F(FollowedLogTest, ADamagedLineIsNamedAndAGoneFileTold) {
    replace(std::string(csv_log_records::kHeaderLine) + csv_entry(0, "25.062") + "garbage\r\n");
    FollowedLog log(path_, {}, nullptr);
    EXPECT_EQ(log.update(), FollowedLog::Change::failed);
    EXPECT_NE(log.error().find("line 3 is not an entry of a CSV log"), std::string::npos)
        << log.error();
    EXPECT_EQ(log.entries().size(), 1u);  // what came before the damage is kept
    std::filesystem::remove(path_);
    EXPECT_EQ(log.update(), FollowedLog::Change::failed);
    EXPECT_NE(log.error().find("cannot read"), std::string::npos) << log.error();
    // Moved away and made again (a rotation by rename): read anew, the error gone.
    replace(std::string(csv_log_records::kHeaderLine) + csv_entry(4, "24") + csv_entry(5, "25"));
    EXPECT_EQ(log.update(), FollowedLog::Change::restarted);
    EXPECT_EQ(log.entries().size(), 2u);
    EXPECT_TRUE(log.error().empty()) << log.error();
}

}  // namespace

}  // namespace ombrax
