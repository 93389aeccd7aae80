#include "logging/log_entry_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "common/workers.h"
#include "logging/entry_figures.h"

namespace ombrax {

namespace {

// Entries a second with a few gaps and a second run, temperatures of three decimals; one in
// three sums up an interval.
std::vector<ReadEntry> entries_of(std::size_t count) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-80, 80);
    std::vector<ReadEntry> entries;
    std::int64_t time = 1'800'000'000'000;
    for (std::size_t index = 0; index < count; ++index) {
        ReadEntry entry;
        time += index % 997 == 0 ? 3'600'000 : 1000;  // a gap now and then
        entry.time_ms = time;
        entry.run = index < count / 2 ? 0 : 1;
        entry.temperature = (25'000 + noise(random)) / 1000.0;
        if (index % 3 == 0) {
            entry.summary =
                IntervalSummary{static_cast<float>(entry.temperature - 0.125),
                                static_cast<float>(entry.temperature + 0.25), 20, 0.05f};
        }
        entries.push_back(entry);
    }
    return entries;
}

void expect_same(const EntryFigures& got, const EntryFigures& want, std::size_t begin,
                 std::size_t end) {
    EXPECT_EQ(got.entries, want.entries) << begin << ".." << end;
    if (want.entries == 0) {
        return;
    }
    EXPECT_EQ(got.start_ms, want.start_ms) << begin << ".." << end;
    EXPECT_EQ(got.end_ms, want.end_ms) << begin << ".." << end;
    EXPECT_NEAR(got.minimum, want.minimum, 1e-6) << begin << ".." << end;
    EXPECT_NEAR(got.maximum, want.maximum, 1e-6) << begin << ".." << end;
    EXPECT_NEAR(got.mean, want.mean, 1e-9) << begin << ".." << end;
    EXPECT_NEAR(got.standard_deviation(), want.standard_deviation(), 1e-9) << begin << ".." << end;
    EXPECT_EQ(got.largest_gap_ms, want.largest_gap_ms) << begin << ".." << end;
}

// The largest gap of a range is between its own entries: not the gap after its last one, and
// one that comes after a block's figures were first taken counts when the range reaches it.
TEST(LogEntryStore, TheLargestGapIsBetweenARangesOwnEntries) {
    constexpr std::int64_t kStart = 1'800'000'000'000;
    const auto entry_at = [](std::int64_t time_ms) {
        ReadEntry entry;
        entry.time_ms = time_ms;
        entry.temperature = 20.0;
        return entry;
    };
    LogEntryStore growing;
    for (int index = 0; index < 128; ++index) {
        growing.append(entry_at(kStart + index * 1000LL));
    }
    EXPECT_EQ(growing.of(0, 128).largest_gap_ms, 1000);
    growing.append(entry_at(kStart + 127'000 + 3'600'000));  // an hour later
    EXPECT_EQ(growing.of(0, 129).largest_gap_ms, 3'600'000);

    LogEntryStore with_gap;
    for (int index = 0; index < 300; ++index) {
        with_gap.append(entry_at(kStart + index * 1000LL + (index >= 100 ? 3'600'000 : 0)));
    }
    EXPECT_EQ(with_gap.of(0, 100).largest_gap_ms, 1000);
    EXPECT_EQ(with_gap.of(0, 101).largest_gap_ms, 3'601'000);
    EXPECT_EQ(with_gap.of(100, 300).largest_gap_ms, 1000);
}

// Every range's figures equal a brute-force pass over it: empty, one entry, within a block,
// across blocks and gaps, across the two runs, the whole.
TEST(LogEntryStore, AnyRangeHasTheFiguresOfAPassOverIt) {
    const std::vector<ReadEntry> entries = entries_of(5000);
    LogEntryStore ranges;
    for (const ReadEntry& entry : entries) {
        ranges.append(entry);
    }
    const auto brute_force = [&](std::size_t begin, std::size_t end) {
        EntryFigures figures;
        for (std::size_t index = begin; index < end; ++index) {
            figures.add(entries[index]);
        }
        return figures;
    };
    struct Range {
        std::size_t begin;
        std::size_t end;
    };
    std::vector<Range> table{{0, 0},       {10, 10},  {0, 1},    {4999, 5000},
                             {3, 60},      {0, 64},   {63, 65},  {990, 1010},
                             {2400, 2600}, {0, 5000}, {1, 4999}, {128, 4096}};
    std::mt19937 random(11);
    for (int draw = 0; draw < 200; ++draw) {
        std::uniform_int_distribution<std::size_t> at(0, 5000);
        std::size_t a = at(random);
        std::size_t b = at(random);
        table.push_back({std::min(a, b), std::max(a, b)});
    }
    for (const Range& range : table) {
        expect_same(ranges.of(range.begin, range.end), brute_force(range.begin, range.end),
                    range.begin, range.end);
        if (range.begin == range.end) {
            continue;
        }
        // The chart's extremes: of the intervals' readings and of the entries' own values.
        double lowest_temperature = entries[range.begin].temperature;
        double highest_temperature = lowest_temperature;
        for (std::size_t index = range.begin; index < range.end; ++index) {
            lowest_temperature = std::min(lowest_temperature, entries[index].temperature);
            highest_temperature = std::max(highest_temperature, entries[index].temperature);
        }
        const LogEntryStore::Extremes extremes = ranges.extremes(range.begin, range.end);
        EXPECT_NEAR(extremes.lowest_temperature, lowest_temperature, 1e-9) << range.begin;
        EXPECT_NEAR(extremes.highest_temperature, highest_temperature, 1e-9) << range.begin;
        EXPECT_NEAR(extremes.lowest, brute_force(range.begin, range.end).minimum, 1e-6);
    }
    // Each entry as it was appended, its run, and the entry at or after an instant.
    EXPECT_EQ(ranges.runs(), 2u);
    EXPECT_EQ(ranges.run_entries(1), (std::pair<std::size_t, std::size_t>{2500, 5000}));
    EXPECT_EQ(ranges.run_of(2499), 0u);
    EXPECT_EQ(ranges.run_of(2500), 1u);
    EXPECT_TRUE(ranges.has_summaries());
    EXPECT_DOUBLE_EQ(ranges.temperature(42), entries[42].temperature);
    EXPECT_NEAR(ranges.lowest(42), entries[42].lowest(), 1e-6);
    EXPECT_EQ(ranges.lower_bound(entries[997].time_ms), 997u);
    EXPECT_EQ(ranges.lower_bound(entries[997].time_ms - 1), 997u);
    EXPECT_EQ(ranges.lower_bound(entries[4999].time_ms + 1), 5000u);
    // Stored many at a time (as a log is read whole), in parts that end inside and on blocks,
    // then in one long part: the same entries and figures.
    std::vector<LogEntryStore::StoredEntry> stored;
    for (const ReadEntry& entry : entries) {
        stored.push_back(LogEntryStore::stored(entry));
    }
    const std::span<const LogEntryStore::StoredEntry> all(stored);
    const std::vector<std::span<const LogEntryStore::StoredEntry>> parts{
        all.subspan(0, 1), all.subspan(1, 63), all.subspan(64, 64), all.subspan(128, 1000)};
    const std::span<const LogEntryStore::StoredEntry> rest = all.subspan(1128);
    LogEntryStore bulk;
    Workers workers;
    bulk.append(parts, workers);
    bulk.append(std::span<const std::span<const LogEntryStore::StoredEntry>>(&rest, 1), workers);
    ASSERT_EQ(bulk.size(), entries.size());
    EXPECT_EQ(bulk.runs(), 2u);
    EXPECT_EQ(bulk.run_entries(1), ranges.run_entries(1));
    EXPECT_TRUE(bulk.has_summaries());
    for (const Range& range : table) {
        expect_same(bulk.of(range.begin, range.end), ranges.of(range.begin, range.end), range.begin,
                    range.end);
    }
    EXPECT_EQ(bulk.shown_time_ms(4321), ranges.shown_time_ms(4321));
    EXPECT_DOUBLE_EQ(bulk.highest(999), ranges.highest(999));

    // A log that grows: the figures take up the new entries.
    LogEntryStore growing;
    for (std::size_t index = 0; index < 300; ++index) {
        growing.append(entries[index]);
        if (index % 50 == 0) {
            expect_same(growing.of(0, index + 1), brute_force(0, index + 1), 0, index + 1);
        }
    }
}

}  // namespace

}  // namespace ombrax
