#include "logging/csv_log_records.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "common/workers.h"
#include "tests/logging/log_test_files.h"
#include "tests/logging/stored_entries.h"

namespace ombrax {

namespace {

using namespace std::chrono_literals;

#ifndef _WIN32
// A time zone by its POSIX rule, for as long as this lives.
class ZoneRule {
  public:
    explicit ZoneRule(const char* rule) {
        if (const char* before = std::getenv("TZ")) {
            before_ = before;
        }
        set(rule);
    }
    ~ZoneRule() { set(before_.empty() ? nullptr : before_.c_str()); }
    ZoneRule(const ZoneRule&) = delete;
    ZoneRule& operator=(const ZoneRule&) = delete;

  private:
    static void set(const char* rule) {
        if (rule != nullptr) {
            ::setenv("TZ", rule, 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    std::string before_;
};
#endif

// The log that the readers' test reads (fixtures/clock_change.csv) is what this program writes:
// two runs in Central Europe across the start of summer time on 2026-03-29.
TEST(CsvLogRecords, AcrossAChangeOfTheClocksUtcRunsOnAndTheLocalOffsetChanges) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX time zone rules";
#else
    const ZoneRule central_europe("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::chrono::system_clock::time_point start{1'774'745'998s};  // 2026-03-29T00:59:58Z
    const auto at = [&](std::chrono::milliseconds after) { return local_time_at(start + after); };
    struct Entry {
        std::chrono::milliseconds after;
        float temperature;
        std::uint16_t word;
        std::chrono::milliseconds run;
    };
    std::string log(csv_log_records::start_mark(std::nullopt, false));
    for (const Entry& e : {Entry{1000ms, 25.062f, 0x0322, 0ms}, Entry{1500ms, -0.5f, 0x3FF0, 0ms},
                           Entry{2000ms, 0.5f, 0x0010, 0ms}, Entry{2500ms, 25.062f, 0x0322, 0ms},
                           Entry{1802000ms, 255.969f, 0x1FFF, 1802000ms}}) {
        log += csv_log_records::entry_line(at(e.after), e.temperature, e.word, at(e.run));
    }
    EXPECT_EQ(log, fixture_bytes("clock_change.csv"));
#endif
}

// Many lines at once (a text of whole lines, cut into pieces read on several threads): the
// same entries, runs and line numbers as line by line, and at a bad line in a later piece the
// same error with every entry before it.
// The date of each time is read anew when it turns (the readers keep the last one): a second
// before midnight and the second after it are a second apart, in both columns.
TEST(CsvLogRecords, TimesAcrossMidnightAreASecondApart) {
    const auto parser = csv_log_records::entry_parser({}, nullptr);
    std::vector<ReadEntry> entries;
    std::string error;
    for (const char* line :
         {"2027-01-02T23:59:59.000,2027-01-03T00:59:59.000+01:00,20,0x0280,2027-01-02T23:00:00.000",
          "2027-01-03T00:00:00.000,2027-01-03T01:00:00.000+01:00,20,0x0280,2027-01-02T23:00:00.000",
          "2027-01-04T00:00:00.000,2027-01-04T01:00:00.000+01:00,20,0x0280,2027-01-02T23:00:00."
          "000"}) {
        ASSERT_TRUE(parser->parse(line, 2 + entries.size(), entries, error)) << error;
    }
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].time_ms - entries[0].time_ms, 1000);
    EXPECT_EQ(*entries[1].local_time_ms - *entries[0].local_time_ms, 1000);
    EXPECT_EQ(entries[2].time_ms - entries[1].time_ms, 86'400'000);
}

TEST(CsvLogRecords, ATextOfManyLinesReadsAsItsLinesOneByOne) {
    std::string text;
    std::vector<std::string> lines;
    for (int index = 0; index < 9000; ++index) {
        const int seconds = index;
        LocalTime time{2027, 1, 2, 10 + seconds / 3600, seconds / 60 % 60, seconds % 60, 0, 60};
        LocalTime start{2027, 1, 2, index < 5000 ? 10 : 12, 0, 0, 0, 60};
        std::string line = csv_log_records::entry_line(
            time, static_cast<float>(20 + index % 100 * 0.125), 0x0322, start);
        line.resize(line.size() - 2);                           // without CR LF
        lines.push_back(index == 7000 ? std::string() : line);  // an empty line, taken as none
    }
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    ASSERT_GT(text.size(), 512u * 1024u);  // more than one piece

    const auto one_by_one = [&](std::size_t until, std::vector<ReadEntry>& entries,
                                std::string& error) {
        const auto parser = csv_log_records::entry_parser({}, nullptr);
        for (std::size_t index = 0; index < until; ++index) {
            if (!parser->parse(lines[index], 2 + index, entries, error)) {
                return false;
            }
        }
        return true;
    };
    std::vector<ReadEntry> want;
    std::string want_error;
    ASSERT_TRUE(one_by_one(lines.size(), want, want_error));
    LogEntryStore got;
    std::string error;
    std::size_t read = 0;
    const auto parser = csv_log_records::entry_parser({}, nullptr);
    Workers workers;
    ASSERT_TRUE(parser->store_text(text, 2, got, read, error, workers)) << error;
    EXPECT_EQ(read, lines.size());
    EXPECT_EQ(parser->runs(), 2u);
    expect_stored(got, want);

    // A damaged line, and then a line whose run column is no time where the run would change:
    // each stops both readings at the same line with the same error.
    const auto fails_alike = [&](const char* line_named) {
        text.clear();
        for (const std::string& line : lines) {
            text += line + "\r\n";
        }
        want.clear();
        EXPECT_FALSE(one_by_one(lines.size(), want, want_error));
        got = LogEntryStore();
        const auto damaged = csv_log_records::entry_parser({}, nullptr);
        EXPECT_FALSE(damaged->store_text(text, 2, got, read, error, workers));
        EXPECT_EQ(error, want_error);
        EXPECT_NE(error.find(line_named), std::string::npos) << error;
        expect_stored(got, want);
    };
    lines[8000] = "2027-01-02T11:00:00.000,damaged";
    fails_alike("line 8002 ");
    lines[8000] = lines[7999];
    lines[8500] = lines[8499].substr(0, lines[8499].rfind(',')) + ",not a time";
    fails_alike("line 8502 ");
}

}  // namespace

}  // namespace ombrax
