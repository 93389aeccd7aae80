/*
 * Checks that a bounded ring of timed points drops its oldest entries when full and can be used
 * again after being cleared.
 */
#include "timed_point_ring.h"

#include <gtest/gtest.h>

namespace {

TEST(TimedPointRing, KeepsTheNewestPointsInOrderWithinItsCapacity) {
    TimedPointRing ring(100);
    for (int i = 0; i < 10'000; ++i) {
        ring.push({i, i * 0.5});
    }
    EXPECT_EQ(ring.size(), 100U);
    EXPECT_EQ(ring.allocated(), 100U);  // memory held never grows past the bound
    // Of the times 0 to 9,999 the last 100 remain, so index 0, the oldest, holds 9,900.
    EXPECT_EQ(ring[0].time_ms, 9'900);
    EXPECT_EQ(ring.newest().time_ms, 9'999);
    EXPECT_DOUBLE_EQ(ring.newest().value, 9'999 * 0.5);
    for (std::size_t i = 1; i < ring.size(); ++i) {
        EXPECT_EQ(ring[i].time_ms, ring[i - 1].time_ms + 1);
    }
}

TEST(TimedPointRing, ClearForgetsThePointsAndGivesTheMemoryBack) {
    TimedPointRing ring(8);
    // Twenty points into eight places overwrite earlier ones before the clear.
    for (int i = 0; i < 20; ++i) {
        ring.push({i, 1.0});
    }
    ring.clear();
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.allocated(), 0U);
    ring.push({42, 2.0});  // starts over cleanly after a wrap
    ASSERT_EQ(ring.size(), 1U);
    EXPECT_EQ(ring[0].time_ms, 42);
}

}  // namespace
