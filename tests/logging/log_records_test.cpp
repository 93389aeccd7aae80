/*
 * Pins the exact bytes of a tab-separated log: the header, the restart marker and the entry lines,
 * alone and joined into whole files. It also covers the line count, which is kept as text and
 * passed back in to get the next one.
 */
#include <gtest/gtest.h>

#include "logging/log_line_count.h"
#include "logging/log_records.h"
#include "tests/logging/log_test_files.h"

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

}  // namespace

}  // namespace ombrax
