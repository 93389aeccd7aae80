#include "review/log_part_copy.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/review/review_log_files.h"

namespace ombrax {

namespace {

using namespace review_log_files;

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A CSV log's part: its header and the part's lines as they stand, the run column kept.
TEST(LogPartCopy, APartOfACsvLogIsItsLinesUnderItsHeader) {
    LogFolder folder;
    std::string log = csv_header();
    for (int second = 0; second < 10; ++second) {
        log += csv_line(second, 20.0 + second * 0.125, second < 5 ? 0 : 1);
    }
    write_file(folder / "log.csv", log);
    LogPartReading reading;
    reading.log = folder / "log.csv";
    reading.part.from_ms = 1'798'880'403'000;  // 09:00:03 UTC
    reading.part.to_ms = 1'798'880'406'000;
    reading.part.in_utc = true;
    ASSERT_EQ(copy_log_part(reading, folder / "part.csv"), "");
    EXPECT_EQ(read_file(folder / "part.csv"), csv_header() + csv_line(3, 20.375, 0) +
                                                  csv_line(4, 20.5, 0) + csv_line(5, 20.625, 1) +
                                                  csv_line(6, 20.75, 1));
    EXPECT_FALSE(std::filesystem::exists(folder / "part.csv.partial"));
    // Never over the log itself, and a part with no entry writes nothing.
    EXPECT_NE(copy_log_part(reading, folder / "log.csv"), "");
    EXPECT_EQ(read_file(folder / "log.csv"), log);
    reading.part.from_ms = 1'900'000'000'000;
    reading.part.to_ms.reset();
    EXPECT_NE(copy_log_part(reading, folder / "none.csv"), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "none.csv"));
}

// A tab log's runs are counted for their dates, and stay apart in a part that spans two.
TEST(LogPartCopy, ATabLogsRunsAreCountedAndKeptApart) {
    LogFolder folder;
    const auto row = [](int seconds, float celsius) {
        return log_records::entry_line({10, 0, seconds, 0}, celsius);
    };
    const std::string log = std::string(log_records::kHeaderLine) + row(0, 20.0f) + row(1, 20.5f) +
                            std::string(log_records::kRestartMarker) +
                            std::string(log_records::kRestartMarker) + row(30, 21.0f) +
                            row(31, 21.5f);
    write_file(folder / "log.xls", log);
    std::istringstream counted(log);
    EXPECT_EQ(log_records::runs_with_entries(counted), 2u);  // an empty run needs no date

    LogPartReading reading;
    reading.log = folder / "log.xls";
    reading.run_dates = {"2027-01-02", "2027-01-02"};
    reading.part.from_ms = 1'798'884'001'000;  // 10:00:01 local
    ASSERT_EQ(copy_log_part(reading, folder / "part.xls"), "");
    EXPECT_EQ(read_file(folder / "part.xls"),
              std::string(log_records::kHeaderLine) + row(1, 20.5f) +
                  std::string(log_records::kRestartMarker) + row(30, 21.0f) + row(31, 21.5f));
}

}  // namespace

}  // namespace ombrax
