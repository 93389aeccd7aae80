/*
 * Runs LogReader over logs held in strings and checks the entries, runs, errors and warnings it
 * gives. A tab log has only times of day, so its tests pass one date for each run with entries
 * and, where the clocks change, the rules of a zone; a CSV log carries its own dates. The zones
 * are small classes defined here, so their changes are exact and do not depend on the machine. The
 * same rules are then tested directly through clock_changes_on and instant_of.
 */
#include "logging/log_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/local_time.h"
#include "common/zone_rules.h"
#include "logging/csv_log_records.h"
#include "logging/entry_figures.h"
#include "logging/log_records.h"
#include "tests/logging/log_test_files.h"

namespace ombrax {

namespace {

// Counts the milliseconds from 1970-01-01 to a date and time taken as they stand, with no offset
// applied, so it serves for UTC and local times alike. The LL factors matter: about 20'000 days
// times 86'400'000 is far beyond 32 bits.
std::int64_t ms_of(int year, int month, int day, int hours, int minutes, int seconds,
                   int milliseconds = 0) {
    return days_from_civil(year, month, day) * 86'400'000LL +
           (hours * 3600LL + minutes * 60LL + seconds) * 1000LL + milliseconds;
}

struct Read {
    std::vector<ReadEntry> entries;
    std::string error;
    std::string warning;
    std::vector<std::string> warnings;
    std::size_t runs = 0;
};

Read read(const std::string& bytes, std::vector<std::string> dates,
          const ZoneRules* zone = nullptr) {
    std::istringstream in(bytes);
    LogReader reader(in, std::move(dates), zone);
    Read result;
    ReadEntry entry;
    // next returns false at the end of the log and on an error alike, so error() has to be read
    // afterwards to tell them apart.
    while (reader.next(entry)) {
        result.entries.push_back(entry);
    }
    result.error = reader.error();
    result.warning = reader.warning();
    result.warnings = reader.take_warnings();
    result.runs = reader.runs();
    return result;
}

TEST(LogReader, ATabLogsRunsTakeTheirDatesAndMidnightTurnsTheDay) {
    // The fixture: two entries, a run without entries, a run with one.
    const Read restarted = read(fixture_bytes("restarted_log.xls"), {"2026-12-14", "2026-12-20"});
    // Two dates are enough because a run without entries takes none; the last entry therefore gets
    // the second date and run number 1.
    ASSERT_EQ(restarted.error, "");
    ASSERT_EQ(restarted.entries.size(), 3u);
    EXPECT_EQ(restarted.entries[0].time_ms, ms_of(2026, 12, 14, 10, 0, 0));
    EXPECT_EQ(restarted.entries[0].temperature, 25.062);
    EXPECT_EQ(restarted.entries[1].temperature, 0.0);
    EXPECT_EQ(restarted.entries[2].time_ms, ms_of(2026, 12, 20, 11, 0, 0));
    EXPECT_EQ(restarted.entries[2].temperature, -0.5);
    EXPECT_EQ(restarted.entries[2].run, 1u);
    // The header, two entries and two restart markers come before it.
    EXPECT_EQ(restarted.entries[2].line, 6u);

    // A time lower than the one before starts a new day. That happens twice here, at 00:00:00 and
    // at 00:00:01, while 23:00:00 stays on the day reached: 28 February, 29 February twice, 1
    // March.
    const std::string overnight =
        std::string(log_records::kHeaderLine) +
        "23:59:59\t 1\r\n00:00:00\t 2\r\n23:00:00\t 3\r\n00:00:01\t 4\r\n";
    const Read days = read(overnight, {"2024-02-28"});
    ASSERT_EQ(days.entries.size(), 4u) << days.error;
    EXPECT_EQ(days.entries[1].time_ms, ms_of(2024, 2, 29, 0, 0, 0)) << "a leap day";
    EXPECT_EQ(days.entries[3].time_ms, ms_of(2024, 3, 1, 0, 0, 1));
}

TEST(LogReader, WhatCannotBeReadIsNamedWithItsLine) {
    const std::string header(log_records::kHeaderLine);
    struct Case {
        std::string bytes;
        std::vector<std::string> dates;
        const char* error;
    };
    const Case cases[] = {
        {fixture_bytes("restarted_log.xls"),
         {"2026-12-14"},
         "the run with entries from line 6 has no date: give --date once for each run with "
         "entries, in order (this is run 2)"},
        {fixture_bytes("restarted_log.xls"),
         {"2026-12-14", "2026-12-15", "2026-12-16"},
         "3 dates given for 2 runs with entries"},
        {header + "10:00:00\t 1\r\n",
         {"2026-02-30"},
         "--date 2026-02-30 is not a date of the form YYYY-MM-DD"},
        {header + "10:00:00\t 1\r\nnotes\r\n",
         {"2026-12-14"},
         "line 3 is not an entry of a log: notes"},
        {"hello\r\n",
         {},
         "line 1 is neither the header of a tab-separated log nor that of a CSV log"},
        {"", {}, "the log is empty"},
        {std::string(csv_log_records::kHeaderLine) + "2026-12-14T09:00:00.000,x,1,0x0322,r\r\n",
         {},
         "line 2 is not an entry of a CSV log: 2026-12-14T09:00:00.000,x,1,0x0322,r"},
    };
    for (const Case& c : cases) {
        // The whole message is compared, so a change of wording has to be made here too.
        EXPECT_EQ(read(c.bytes, c.dates).error, c.error) << c.bytes;
    }
}

TEST(LogReader, ACsvLogsRunsAreToldByItsRunColumn) {
    const Read log = read(fixture_bytes("clock_change.csv"), {});
    ASSERT_EQ(log.error, "");
    ASSERT_EQ(log.entries.size(), 5u);
    EXPECT_EQ(log.runs, 2u);
    // At 01:00 UTC the local time is already 03:00, the first moment after the hour that the
    // clocks skipped.
    EXPECT_EQ(log.entries[2].time_ms, ms_of(2026, 3, 29, 1, 0, 0));
    EXPECT_EQ(log.entries[2].local_time_ms, ms_of(2026, 3, 29, 3, 0, 0));
    EXPECT_EQ(log.entries[1].temperature, -0.5);
    EXPECT_EQ(log.entries[1].word, 0x3FF0);
    // The clock change does not begin a run; the run number goes up only with the fifth entry.
    EXPECT_EQ(log.entries[3].run, 0u);
    EXPECT_EQ(log.entries[4].run, 1u);
}

// A log cut off by a power failure: its last line, without its line end, is left out with a
// warning naming it; a damaged line in the middle still ends the read.
TEST(LogReader, ATornLastLineIsLeftOutWithAWarningADamagedOneStops) {
    const std::string header(csv_log_records::kHeaderLine);
    const std::string entry =
        "2026-12-14T09:00:00.000,2026-12-14T10:00:00.000+01:00,25.062,0x0322,"
        "2026-12-14T09:00:00.000\r\n";
    // The last piece ends right after "25.062": 24 characters of UTC time, 30 of local time and 6
    // of temperature, commas included. The whole but unended line is dropped as well, since
    // without a line end nothing shows that its last field is complete.
    for (const std::string& torn : {std::string("2026-12-14T09:00:01.000,2026-12-"),
                                    entry.substr(0, entry.size() - 2),  // whole but unended
                                    entry.substr(0, 60)}) {
        const Read got = read(header + entry + torn, {});
        EXPECT_EQ(got.error, "") << torn;
        EXPECT_EQ(got.entries.size(), 1u) << torn;
        EXPECT_EQ(got.warning,
                  "line 3 is cut short (the log ends within it, as after a power failure); it is "
                  "left out")
            << torn;
    }
    // The only entry torn: none, and the same word.
    const Read only = read(header + entry.substr(0, entry.size() - 2), {});
    EXPECT_EQ(only.entries.size(), 0u);
    EXPECT_EQ(only.warning,
              "line 2 is cut short (the log ends within it, as after a power failure); it is "
              "left out");
    const Read tab = read(std::string(log_records::kHeaderLine) + "10:00:00\t 25.062\r\n10:00:0",
                          {"2026-12-14"});
    EXPECT_EQ(tab.entries.size(), 1u);
    EXPECT_NE(tab.warning.find("line 3 is cut short"), std::string::npos);

    // This line has its line end, so it was not cut off by the end of the log: it is an error and
    // gives no warning.
    const Read damaged = read(header + entry + "2026-12-14T09:00:01,x\r\n" + entry, {});
    EXPECT_NE(damaged.error.find("line 3"), std::string::npos) << damaged.error;
    EXPECT_EQ(damaged.warning, "");
    EXPECT_EQ(read(header + entry, {}).warning, "");
}

// Two entries of a tab log at the same second of one date stay on that date.
TEST(LogReader, TwoTabEntriesAtOneSecondStayOnTheirDay) {
    // Only a time strictly lower than the last one may turn the day; with "lower or equal" the
    // second entry would move to 15 December.
    const Read got =
        read(std::string(log_records::kHeaderLine) + "23:59:59\t 25.062\r\n23:59:59\t 25.500\r\n",
             {"2026-12-14"});
    ASSERT_EQ(got.entries.size(), 2u);
    EXPECT_EQ(got.entries[0].time_ms, ms_of(2026, 12, 14, 23, 59, 59));
    EXPECT_EQ(got.entries[1].time_ms, ms_of(2026, 12, 14, 23, 59, 59));
}

TEST(EntryFigures, TheSamplesStandardDeviationAndTheLargestGap) {
    EntryFigures figures;
    figures.add(0, 1.0);
    figures.add(1000, 2.0);
    figures.add(4000, 3.0);
    // The squared distances from the mean 2 add up to 2, divided by 3 - 1 gives 1. Dividing by 3
    // would give about 0.816.
    EXPECT_DOUBLE_EQ(figures.standard_deviation(), 1.0);  // the sample's, not the population's
    EXPECT_DOUBLE_EQ(figures.mean, 2.0);
    EXPECT_EQ(figures.largest_gap_ms, 3000);
    // For one entry the divisor would be 0, so the deviation is given as 0.
    EntryFigures one;
    one.add(0, 25.0);
    EXPECT_DOUBLE_EQ(one.standard_deviation(), 0.0);
}

// Central Europe in 2027: summer time from 2027-03-28 01:00 UTC to 2027-10-31 01:00 UTC.
class CentralEurope2027 final : public ZoneRules {
  public:
    // Each boundary belongs to the new offset: at exactly 01:00 UTC in March it is already 120,
    // and at exactly 01:00 UTC in October it is 60 again.
    int offset_minutes_at(std::int64_t utc_ms) const override {
        return utc_ms >= ms_of(2027, 3, 28, 1, 0, 0) && utc_ms < ms_of(2027, 10, 31, 1, 0, 0) ? 120
                                                                                              : 60;
    }
};

// A tab log holds local times of day: the zone's rules on the run's date tell the clocks going
// back from midnight, and its instants measure the gaps across a change.
TEST(LogReader, ATabLogAcrossAChangeOfTheClocksStaysOnItsDay) {
    const CentralEurope2027 zone;
    const std::string header(log_records::kHeaderLine);
    const Read autumn = read(header +
                                 "02:59:59\t 25.062\r\n02:00:00\t 25.062\r\n"
                                 "02:59:59\t 25.062\r\n03:00:00\t 25.062\r\n",
                             {"2027-10-31"}, &zone);
    ASSERT_EQ(autumn.entries.size(), 4u) << autumn.error;
    // time_ms keeps the local time as logged, so it goes back by an hour here; only instant_ms
    // runs on steadily.
    EXPECT_EQ(autumn.entries[1].time_ms, ms_of(2027, 10, 31, 2, 0, 0));  // not 2027-11-01
    EXPECT_EQ(autumn.entries[3].time_ms, ms_of(2027, 10, 31, 3, 0, 0));
    // 02:59:59 at +2 hours is 00:59:59 UTC and 02:00:00 at +1 hour is 01:00:00 UTC, one second
    // later.
    EXPECT_EQ(*autumn.entries[1].instant_ms - *autumn.entries[0].instant_ms, 1000);
    EXPECT_EQ(*autumn.entries[3].instant_ms - *autumn.entries[2].instant_ms, 1000);
    EXPECT_TRUE(autumn.warnings.empty());

    const Read spring =
        read(header + "01:59:59\t 25.062\r\n03:00:00\t 25.062\r\n", {"2027-03-28"}, &zone);
    ASSERT_EQ(spring.entries.size(), 2u);
    // 01:59:59 at +1 hour is 00:59:59 UTC and 03:00:00 at +2 hours is 01:00:00 UTC.
    EXPECT_EQ(*spring.entries[1].instant_ms - *spring.entries[0].instant_ms, 1000);  // not 3601 s

    // Midnight is midnight; a step back that no rule explains is told, and taken as midnight.
    const Read midnight =
        read(header + "23:59:59\t 25.062\r\n00:00:00\t 25.062\r\n", {"2027-10-30"}, &zone);
    // The new day is the one on which the clocks go back, yet this step must be read as midnight
    // and without a warning.
    EXPECT_EQ(midnight.entries[1].time_ms, ms_of(2027, 10, 31, 0, 0, 0));
    EXPECT_TRUE(midnight.warnings.empty());
    const Read set_back =
        read(header + "10:00:00\t 25.062\r\n09:55:00\t 25.062\r\n", {"2027-06-01"}, &zone);
    // The zone has no change near 1 June, so the step back of five minutes becomes 09:55 on 2
    // June.
    EXPECT_EQ(set_back.entries[1].time_ms, ms_of(2027, 6, 2, 9, 55, 0));
    EXPECT_EQ(set_back.warnings,
              std::vector<std::string>{"line 3: the time goes back from 10:00:00 to 09:55:00, "
                                       "which no change of the clocks explains; taken as the next "
                                       "day"});
}

// Clocks going back on two days running (an hour each), one tab run through both: each day's
// hour shown twice is that day's, and nothing is told.
class BackTwice final : public ZoneRules {
  public:
    // Both changes take local time from 03:00 to 02:00: on 30 October at 01:00 UTC from +2 to +1
    // hours, on 31 October at 02:00 UTC from +1 to 0.
    int offset_minutes_at(std::int64_t utc_ms) const override {
        if (utc_ms < ms_of(2027, 10, 30, 1, 0, 0)) {
            return 120;
        }
        return utc_ms < ms_of(2027, 10, 31, 2, 0, 0) ? 60 : 0;
    }
};

TEST(LogReader, AnHourShownTwiceOnTwoDaysRunningIsEachDaysOwn) {
    const BackTwice zone;
    // The first 02:10 is the repeated hour of 30 October, the second 02:30 is past midnight, and
    // the last 02:10 is the repeated hour of 31 October. A reader that used up the repeated hour
    // only once would put the last entry on 1 November.
    const Read both = read(std::string(log_records::kHeaderLine) +
                               "02:30:00\t 25.062\r\n02:10:00\t 25.062\r\n23:00:00\t 25.062\r\n"
                               "02:30:00\t 25.062\r\n02:10:00\t 25.062\r\n",
                           {"2027-10-30"}, &zone);
    ASSERT_EQ(both.entries.size(), 5u) << both.error;
    // front() needs a warning to be there; the message is evaluated only when the check fails, and
    // then there is one.
    EXPECT_TRUE(both.warnings.empty()) << both.warnings.front();
    EXPECT_EQ(both.entries[4].time_ms, ms_of(2027, 10, 31, 2, 10, 0));
}

TEST(ZoneRules, ChangesOfTheClocksAndInstantsOfLocalTimes) {
    const CentralEurope2027 zone;
    // The day is given by its local midnight. 01:00 UTC is 03:00 with the old offset of 120
    // minutes and 02:00 with the new one of 60.
    const std::vector<ClockChange> autumn = clock_changes_on(zone, ms_of(2027, 10, 31, 0, 0, 0));
    ASSERT_EQ(autumn.size(), 1u);
    EXPECT_EQ(autumn[0].utc_ms, ms_of(2027, 10, 31, 1, 0, 0));
    EXPECT_EQ(autumn[0].local_before_ms, ms_of(2027, 10, 31, 3, 0, 0));
    EXPECT_EQ(autumn[0].local_after_ms, ms_of(2027, 10, 31, 2, 0, 0));
    EXPECT_TRUE(clock_changes_on(zone, ms_of(2027, 10, 30, 0, 0, 0)).empty());
    const std::int64_t twice = ms_of(2027, 10, 31, 2, 30, 0);  // shown twice
    // The flag picks which showing of 02:30 is meant: false takes the first, at +2 hours, and true
    // the second, at +1 hour.
    EXPECT_EQ(instant_of(zone, twice, false), ms_of(2027, 10, 31, 0, 30, 0));
    EXPECT_EQ(instant_of(zone, twice, true), ms_of(2027, 10, 31, 1, 30, 0));
    EXPECT_EQ(instant_of(zone, ms_of(2027, 6, 1, 12, 0, 0), false), ms_of(2027, 6, 1, 10, 0, 0));
    // A time the clocks skipped is taken with the offset before the change.
    EXPECT_EQ(instant_of(zone, ms_of(2027, 3, 28, 2, 30, 0), false), ms_of(2027, 3, 28, 1, 30, 0));
}

}  // namespace

}  // namespace ombrax
