#include "review/log_review.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "logging/entry_figures.h"
#include "logging/log_entry_store.h"

namespace ombrax {

// Spans in a failure's message, as seconds from the log's start.
void PrintTo(const LogReview::Span& span, std::ostream* out);

namespace {

using Span = LogReview::Span;
using Cursor = LogReview::Cursor;

constexpr std::int64_t kStart = 1'800'000'000'000;

// Two runs: 0..99 s an entry a second, then an hour's pause, then 3600..3699 s; the temperature
// climbs a tenth of a degree a second.
struct ReviewedLog {
    ReviewedLog() {
        for (int second = 0; second < 100; ++second) {
            add(second, 0);
        }
        for (int second = 3600; second < 3700; ++second) {
            add(second, 1);
        }
    }
    void add(int second, std::size_t run) {
        ReadEntry entry;
        entry.time_ms = kStart + second * 1000LL;
        entry.run = run;
        entry.temperature = 20.0 + (second % 1000) * 0.1;
        entries.push_back(entry);
        figures.append(entry);
    }
    EntryFigures brute_force(std::size_t first, std::size_t end) const {
        EntryFigures result;
        for (std::size_t index = first; index < end; ++index) {
            result.add(entries[index]);
        }
        return result;
    }

    std::vector<ReadEntry> entries;
    LogEntryStore figures;
};

TEST(LogReview, ViewsOfTheWholeLogARunAZoomAndAPanStayWithinTheLog) {
    ReviewedLog log;
    LogReview review(log.figures);
    EXPECT_EQ(review.view(), (Span{kStart, kStart + 3'699'000}));
    review.show_run(1);
    EXPECT_EQ(review.view(), (Span{kStart + 3'600'000, kStart + 3'699'000}));
    review.show_run(7);  // no such run: the view stays
    EXPECT_EQ(review.view(), (Span{kStart + 3'600'000, kStart + 3'699'000}));

    review.show_run(0);
    // In about 50 s: that time stays put, the span halves.
    review.zoom(0.5, kStart + 50'000);
    EXPECT_EQ(review.view(), (Span{kStart + 25'000, kStart + 74'500}));
    review.zoom(1e-9, kStart + 50'000);  // never narrower than a second
    EXPECT_EQ(review.view().length_ms(), 1000);
    review.zoom(1e9, kStart + 50'000);  // never wider than the log
    EXPECT_EQ(review.view(), (Span{kStart, kStart + 3'699'000}));

    review.show({kStart + 10'000, kStart + 20'000});
    review.pan(-60'000);  // not past the start
    EXPECT_EQ(review.view(), (Span{kStart, kStart + 10'000}));
    review.pan(10'000'000);  // nor past the end
    EXPECT_EQ(review.view(), (Span{kStart + 3'689'000, kStart + 3'699'000}));
}

// A growing log: a view at its end follows it, one the user moved stays where it was, and the
// whole log in view stays the whole.
TEST(LogReview, AViewAtTheEndFollowsAGrowingLog) {
    ReviewedLog log;
    LogReview review(log.figures);
    log.add(3700, 1);
    review.appended();
    EXPECT_EQ(review.view(), (Span{kStart, kStart + 3'700'000}));

    review.show({kStart + 3'690'000, kStart + 3'700'000});
    log.add(3701, 1);
    review.appended();
    EXPECT_EQ(review.view(), (Span{kStart + 3'691'000, kStart + 3'701'000}));

    review.pan(-100'000);
    log.add(3702, 1);
    review.appended();
    EXPECT_EQ(review.view(), (Span{kStart + 3'591'000, kStart + 3'601'000}));
}

TEST(LogReview, TheNearestEntryAndStepsEntryByEntry) {
    ReviewedLog log;
    const LogReview review(log.figures);
    struct Case {
        std::int64_t at_ms;
        std::size_t entry;
    };
    for (const Case& c : {Case{kStart - 5'000, 0}, Case{kStart + 400, 0}, Case{kStart + 500, 0},
                          Case{kStart + 600, 1}, Case{kStart + 99'000, 99},
                          Case{kStart + 1'000'000, 99},  // the pause: nearer the first run's end
                          Case{kStart + 3'000'000, 100}, Case{kStart + 9'000'000, 199}}) {
        EXPECT_EQ(review.nearest(c.at_ms), c.entry) << c.at_ms - kStart;
    }
    EXPECT_EQ(review.step(10, 1), 11u);
    EXPECT_EQ(review.step(10, -20), 0u);
    EXPECT_EQ(review.step(190, 50), 199u);

    const LogEntryStore nothing;
    EXPECT_FALSE(LogReview(nothing).nearest(kStart));
}

// Lines join the entries of a run and stop at a gap: one lost entry is still joined, an outage
// and a restart are not; rows of a tab log that share their second are joined.
TEST(LogReview, LinesStopAtGapsAndRestarts) {
    LogEntryStore log;
    const auto add = [&log](std::int64_t at_ms, std::size_t run) {
        ReadEntry entry;
        entry.time_ms = kStart + at_ms;
        entry.run = run;
        log.append(entry);
    };
    for (const std::int64_t at :
         {0, 1000, 2000, 4000, 5000, 6000, 7000, 8000, 12000, 13000, 15400, 16400, 18900}) {
        // 2000 -> 4000: one lost; 8000 -> 12000: an outage; 13000 -> 15400: 2.4 steps, joined;
        // 16400 -> 18900: 2.5 steps, the longest joined
        add(at, 0);
    }
    add(19000, 1);  // a restart, a tenth of a second later
    add(19000, 1);
    add(19000, 1);  // three rows in one second
    add(20000, 1);
    const LogReview review(log);
    const std::vector<bool> want{true, true, true, true,  true, true, true, false, true,
                                 true, true, true, false, true, true, true, false};
    for (std::size_t index = 0; index < want.size(); ++index) {
        EXPECT_EQ(review.joined(index), want[index]) << index;
    }
}

// Two cursors: their differences and the rate, and the figures between them, else of the
// entries in view; each the figures of a pass over those entries.
TEST(LogReview, CursorsGiveTheirDifferencesAndTheFiguresBetweenThem) {
    ReviewedLog log;
    LogReview review(log.figures);
    review.show({kStart + 10'000, kStart + 29'999});
    EXPECT_FALSE(review.difference());
    EXPECT_EQ(review.in_view(), (std::pair<std::size_t, std::size_t>{10, 30}));
    const EntryFigures in_view = review.figures();
    EXPECT_EQ(in_view.entries, 20u);
    EXPECT_NEAR(in_view.mean, log.brute_force(10, 30).mean, 1e-9);

    review.place(Cursor::a, 90);
    review.place(Cursor::b, 110);  // across the pause into the second run
    const std::optional<LogReview::Difference> difference = review.difference();
    ASSERT_TRUE(difference);
    EXPECT_EQ(difference->time_ms, 3'520'000);
    EXPECT_NEAR(difference->celsius, log.entries[110].temperature - log.entries[90].temperature,
                1e-12);
    EXPECT_NEAR(difference->celsius_per_minute, difference->celsius / (3520.0 / 60.0), 1e-12);
    const EntryFigures between = review.figures();
    const EntryFigures expected = log.brute_force(90, 111);
    EXPECT_EQ(between.entries, 21u);
    EXPECT_NEAR(between.minimum, expected.minimum, 1e-9);
    EXPECT_NEAR(between.maximum, expected.maximum, 1e-9);
    EXPECT_NEAR(between.standard_deviation(), expected.standard_deviation(), 1e-9);
    EXPECT_EQ(between.largest_gap_ms, 3'501'000);

    review.place(Cursor::a, 120);  // B before A: the same entries between them
    review.place(Cursor::b, 100);
    EXPECT_EQ(review.figures().entries, 21u);
    EXPECT_LT(review.difference()->time_ms, 0);
    review.place(Cursor::a, 5000);  // not an entry: the cursor stays
    EXPECT_EQ(review.cursor(Cursor::a), 120u);
    review.remove(Cursor::b);
    EXPECT_EQ(review.figures().entries, 20u);  // back to the view
}

}  // namespace

}  // namespace ombrax

namespace ombrax {

void PrintTo(const LogReview::Span& span, std::ostream* out) {
    *out << "[" << (span.first_ms - kStart) / 1000.0 << " s, " << (span.last_ms - kStart) / 1000.0
         << " s]";
}

}  // namespace ombrax
