#include "cli/slot_schedule.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "cli/entry_loop.h"
#include "tests/cli/fake_run_control.h"

namespace ombrax {

namespace {

using namespace std::chrono_literals;

TEST(SlotSchedule, NextSlotSkipsOnlyWhatHasPassed) {
    const SlotSchedule every_second(1s, std::nullopt);
    struct Case {
        std::int64_t done;
        std::chrono::nanoseconds elapsed;
        std::int64_t slot;
        std::int64_t skipped;
    };
    for (const Case& c : std::vector<Case>{
             {0, 2ms, 1, 0},       // on time: wait for the next slot
             {4, 4999ms, 5, 0},    // just before the next slot
             {4, 5s, 5, 0},        // the next slot has just begun
             {4, 5500ms, 5, 0},    // late, within the next slot: taken at once, not skipped
             {4, 10500ms, 11, 6},  // slept: slots 5 to 10 skipped, slot 11 on the grid
             {0, 3600s + 1ms, 3601, 3600},
         }) {
        const SlotSchedule::Next next = every_second.next_after(c.done, c.elapsed);
        EXPECT_EQ(next.slot, c.slot) << c.done << " at " << c.elapsed.count();
        EXPECT_EQ(next.skipped, c.skipped) << c.done << " at " << c.elapsed.count();
    }
    // Kept on the grid (serve): an entry that ends just as the next slot begins has passed it.
    const SlotSchedule on_the_grid(100ms, std::nullopt, SlotSchedule::CatchUp::next_unbegun);
    EXPECT_EQ(on_the_grid.next_after(0, 99ms).slot, 1);
    EXPECT_EQ(on_the_grid.next_after(0, 100ms).slot, 2);
    EXPECT_EQ(on_the_grid.next_after(0, 100ms).skipped, 1);
    const SlotSchedule back_to_back(0s, std::nullopt);
    EXPECT_EQ(back_to_back.next_after(7, 1h).slot, 8);
    EXPECT_EQ(back_to_back.next_after(7, 1h).skipped, 0);
    EXPECT_EQ(back_to_back.slot_offset(8), 0s);
}

TEST(SlotSchedule, EntriesBeginOnlyWithinTheDuration) {
    const SlotSchedule schedule(1s, 10s);
    EXPECT_TRUE(schedule.within_duration(9, 9s));
    EXPECT_FALSE(schedule.within_duration(10, 10s));
    EXPECT_FALSE(schedule.within_duration(3, 10s));  // woke after the end
    EXPECT_TRUE(SlotSchedule(1s, std::nullopt).within_duration(1'000'000, 1'000'000s));
}

class EntryLoopTest : public ::testing::Test {
  protected:
    // Runs entries that each take `cost`, recording when each began.
    void run(const EntryLimits& limits, std::chrono::nanoseconds cost,
             const std::function<void(std::size_t)>& after_entry = {}) {
        run_entries(limits, clock, err, "entries", [&] {
            began.push_back(clock.elapsed_seconds());
            clock.advance(cost);
            if (after_entry) {
                after_entry(began.size());
            }
            return true;
        });
    }

    FakeRunControl clock;
    std::ostringstream err;
    std::vector<double> began;
};

TEST_F(EntryLoopTest, EntriesKeepToTheirSlotsWhateverEachTakes) {
    run({0.5, 4, std::nullopt}, 120ms);
    EXPECT_EQ(began, (std::vector<double>{0.0, 0.5, 1.0, 1.5}));
    EXPECT_EQ(err.str(), "");
}

TEST_F(EntryLoopTest, ASleepSkipsTheSlotsItMissedAndSaysHowMany) {
    run({1.0, 4, std::nullopt}, 0ms, [&](std::size_t entries) {
        if (entries == 2) {
            clock.advance(std::chrono::milliseconds(5300));  // suspended after the entry at 1 s
        }
    });
    // Back on the grid after the sleep: no entry late at 6.3 s and another at 7 s.
    EXPECT_EQ(began, (std::vector<double>{0.0, 1.0, 7.0, 8.0}));
    EXPECT_EQ(err.str(),
              "ombrax-cli: 5 entries skipped: the machine slept or the board answered too "
              "slowly\n");
}

TEST_F(EntryLoopTest, DurationCountAndStopEachEndTheRun) {
    run({1.0, std::nullopt, 3.0}, 10ms);
    EXPECT_EQ(began, (std::vector<double>{0.0, 1.0, 2.0}));

    began.clear();
    run({0.0, 0, std::nullopt}, 10ms);
    EXPECT_TRUE(began.empty());

    began.clear();
    run({0.0, std::nullopt, 0.05}, 10ms);
    EXPECT_EQ(began.size(), 5u);  // back to back until the duration is reached

    // A stop asked for during an entry ends the run after it, before the next wait is over.
    began.clear();
    clock.stop = false;
    run({1.0, std::nullopt, std::nullopt}, 10ms,
        [&](std::size_t entries) { clock.stop = entries == 2; });
    EXPECT_EQ(began.size(), 2u);
}

}  // namespace

}  // namespace ombrax
