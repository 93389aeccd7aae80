#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "common/workers.h"
#include "common/zone_rules.h"
#include "logging/log_fields.h"
#include "logging/log_line_count.h"
#include "logging/log_records.h"
#include "tests/logging/log_test_files.h"
#include "tests/logging/stored_entries.h"

namespace ombrax {

namespace {

TEST(LogRecords, HeaderAndRestartMarkerAreTheirExactBytes) {
    EXPECT_EQ(log_records::kHeaderLine, fixture_bytes("header.xls"));
    EXPECT_EQ(log_records::kHeaderLine.size(), 16u);
    // The cast matters where char is signed: the byte B0 would otherwise be negative and never
    // equal 0xB0u.
    EXPECT_EQ(static_cast<unsigned char>(log_records::kHeaderLine[11]), 0xB0u);  // one byte
    EXPECT_EQ(log_records::kRestartMarker, fixture_bytes("restart.xls"));
    EXPECT_EQ(log_records::kRestartMarker.size(), 13u);
}

TEST(LogRecords, EntryLineIsTimeTabPaddedTemperatureCrLf) {
    struct Case {
        TimeOfDay time;
        float temperature;
        const char* bytes;
    };
    // The place before the digits holds a space or a minus sign. A zero before the decimal point
    // is dropped, so 0.5 becomes " .5" and -0.5 becomes "-.5", while zero itself keeps its digit.
    const Case cases[] = {
        {{9, 5, 7, 999}, 25.062f, "09:05:07\t 25.062\r\n"},  // milliseconds are not shown
        {{0, 0, 0, 0}, 0.0f, "00:00:00\t 0\r\n"},
        {{23, 59, 59, 0}, -0.5f, "23:59:59\t-.5\r\n"},
        {{12, 30, 0, 0}, 0.5f, "12:30:00\t .5\r\n"},
        {{13, 1, 2, 0}, -40.0f, "13:01:02\t-40\r\n"},
        {{13, 1, 2, 0}, 125.969f, "13:01:02\t 125.969\r\n"},
        {{13, 1, 2, 0}, -0.031f, "13:01:02\t-.031\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(log_records::entry_line(c.time, c.temperature), c.bytes) << c.bytes;
    }
}

TEST(LogRecords, RecordsMakeTheFixtureFiles) {
    // A new log, then a run on the same file after a stop, then a run with no entry.
    std::string log(log_records::kHeaderLine);
    log += log_records::entry_line({10, 0, 0, 0}, 25.062f);
    log += log_records::entry_line({10, 0, 1, 0}, 0.0f);
    EXPECT_EQ(log, fixture_bytes("new_log.xls"));
    // Two markers in a row are a run that ended before its first entry; the entry below belongs to
    // the run after it.
    log += log_records::kRestartMarker;
    log += log_records::kRestartMarker;
    log += log_records::entry_line({11, 0, 0, 0}, -0.5f);
    EXPECT_EQ(log, fixture_bytes("restarted_log.xls"));
}

TEST(LogLineCount, CountsFromAnyStartAndStopsPastOneMillion) {
    // Empty text counts as zero, and each result, with its leading space, is valid input for the
    // next call.
    EXPECT_EQ(log_line_count::next_count_text(""), " 1");
    EXPECT_EQ(log_line_count::next_count_text("0"), " 1");
    EXPECT_EQ(log_line_count::next_count_text(" 1"), " 2");
    EXPECT_EQ(log_line_count::next_count_text(" 999999"), " 1000000");
    // Counting itself goes on beyond the limit; past_limit() is the separate test, and 1000000 is
    // still within it.
    EXPECT_EQ(log_line_count::next_count_text(" 1000000"), " 1000001");
    EXPECT_FALSE(log_line_count::past_limit(" 1000000"));
    EXPECT_TRUE(log_line_count::past_limit(" 1000001"));
    EXPECT_FALSE(log_line_count::past_limit(""));
}

// Central European rules around the change back of 2027-10-31 (03:00 summer time is 02:00).
class ChangeBackAt final : public ZoneRules {
  public:
    int offset_minutes_at(std::int64_t utc_ms) const override {
        return utc_ms < 1'824'944'400'000 ? 120 : 60;
    }
};

// Many lines at once, as a log read whole is read: the same entries, days, runs, instants (the
// hour shown twice too) and line numbers as line by line, and at a bad line far into the text
// the same error with every entry before it.
// The runs with entries a tab log holds, as the question of its dates counts them: a restart
// begins one only when rows follow it; the restart record also ends a row left unended.
TEST(LogRecords, RunsWithEntriesAreCountedByTheRowsAfterEachStart) {
    using namespace log_records;
    const std::string header(kHeaderLine);
    const std::string restart(kRestartMarker);
    const std::string row = entry_line({12, 0, 0, 0}, 20.5f);
    const std::string torn = row.substr(0, 11);
    struct Case {
        std::string log;
        std::size_t runs;
    };
    for (const Case& c :
         {Case{"", 0}, Case{header, 0}, Case{header + row + row, 1},
          Case{header + row + restart + row, 2}, Case{header + restart + row + restart, 1},
          Case{header + row + restart + restart + "\r\n" + row, 2},
          Case{header + torn + restart + row, 2}, Case{header + "\t\t\tRestarts\r\n" + row, 1},
          Case{header + row + "\t\t\tRestar\r\n" + restart, 1},
          Case{header + row + std::string(restart).substr(0, 11), 1}}) {
        std::istringstream in(c.log);
        EXPECT_EQ(runs_with_entries(in), c.runs) << testing::PrintToString(c.log);
    }
    // A restart row across the edge of the pieces the file is read in (1 MiB), at each shift.
    for (std::size_t shift = 0; shift < 14; ++shift) {
        std::string log = header + std::string((1U << 20) - 6 - shift, '\n') + row + restart + row;
        std::istringstream in(log);
        EXPECT_EQ(runs_with_entries(in), 2u) << shift;
    }
}

// The quick reading of a row's number gives what the general reading gives, to the bit, or
// leaves the text to it.
TEST(LogRecords, APlainDecimalReadsAsTheGeneralReadingDoes) {
    std::mt19937 random(5);
    std::vector<std::string> texts{"  20.500 ",       "-0.000",          "7",
                                   "-55.125",         "125.000 ",        "0.1",
                                   "999999999999999", "1234567.8901234", " -3.25"};
    for (int draw = 0; draw < 20000; ++draw) {
        std::string text(random() % 3, ' ');
        text += random() % 4 == 0 ? "-" : "";
        const int whole = static_cast<int>(random() % 7) + 1;
        const int part = static_cast<int>(random() % 9);
        for (int digit = 0; digit < whole; ++digit) {
            text += static_cast<char>('0' + random() % 10);
        }
        if (part > 0) {
            text += '.';
            for (int digit = 0; digit < part; ++digit) {
                text += static_cast<char>('0' + random() % 10);
            }
        }
        text += std::string(random() % 3, ' ');
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const std::optional<double> plain = log_fields::plain_decimal(text);
        ASSERT_TRUE(plain) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*plain),
                  std::bit_cast<std::uint64_t>(number_value(text)))
            << text;
    }
    for (const char* other : {"", " ", "-", ".5", "20.", "1e3", "+2", "2 0.5", "20.5x", "1.2.3",
                              "1234567890123456", "\t20.5"}) {
        EXPECT_FALSE(log_fields::plain_decimal(other)) << other;
    }
}

TEST(LogRecords, ATabLogsTextReadsAsItsLinesOneByOne) {
    std::vector<std::string> lines;
    const auto row = [](int seconds, float celsius) {
        std::string line = log_records::entry_line(
            {seconds / 3600 % 24, seconds / 60 % 60, seconds % 60, 0}, celsius);
        line.resize(line.size() - 2);
        return line;
    };
    // From 23:00 on 30 October to 04:20, the hour from 02:00 twice.
    for (int second = 23 * 3600; second < 27 * 3600; ++second) {
        lines.push_back(row(second, static_cast<float>(20 + second % 50 * 0.125)));
    }
    for (int second = 2 * 3600; second < 4 * 3600 + 1200; ++second) {
        lines.push_back(row(second, 21.5f));
    }
    lines.emplace_back("\r\t\t\tRestart");
    for (int second = 0; second < 12000; ++second) {
        lines.push_back(row(9 * 3600 + second, 22.0f));
    }
    const auto text_of = [&lines] {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\r\n";
        }
        return text;
    };
    ASSERT_GT(text_of().size(), 512u * 1024u);
    const ChangeBackAt zone;
    const std::vector<std::string> dates{"2027-10-30", "2027-11-02"};
    const auto one_by_one = [&](std::vector<ReadEntry>& entries, std::string& error) {
        const auto parser = log_records::entry_parser(dates, &zone);
        for (std::size_t index = 0; index < lines.size(); ++index) {
            if (!parser->parse(lines[index], 2 + index, entries, error)) {
                return false;
            }
        }
        return true;
    };
    std::vector<ReadEntry> want;
    std::string want_error;
    ASSERT_TRUE(one_by_one(want, want_error)) << want_error;
    // The hour shown twice: its second pass is an hour later in UTC.
    EXPECT_EQ(*want[4 * 3600 + 1800].instant_ms - *want[3 * 3600 + 1800].instant_ms, 3'600'000);

    Workers workers;
    LogEntryStore got;
    std::string error;
    std::size_t read = 0;
    const auto parser = log_records::entry_parser(dates, &zone);
    ASSERT_TRUE(parser->store_text(text_of(), 2, got, read, error, workers)) << error;
    EXPECT_EQ(read, lines.size());
    EXPECT_EQ(parser->runs(), 2u);
    expect_stored(got, want);

    lines[20000] = "12:00\tbroken";
    want.clear();
    EXPECT_FALSE(one_by_one(want, want_error));
    got = LogEntryStore();
    const auto damaged = log_records::entry_parser(dates, &zone);
    EXPECT_FALSE(damaged->store_text(text_of(), 2, got, read, error, workers));
    EXPECT_EQ(error, want_error);
    EXPECT_NE(error.find("line 20002 "), std::string::npos) << error;
    expect_stored(got, want);
}

}  // namespace

}  // namespace ombrax
