#include "common/zone_following_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ombrax {

namespace {

#ifndef _WIN32
// A zone changed under a running clock is taken up within a minute of the clock's own time.
TEST(ZoneFollowingClock, TakesUpAChangedZoneWithinAMinute) {
    const char* before = std::getenv("TZ");
    const std::string kept = before != nullptr ? before : "";
    ::setenv("TZ", "Asia/Kolkata", 1);
    ZoneFollowingClock clock;
    const std::chrono::steady_clock::time_point start{};
    EXPECT_EQ(clock.now(start).utc_offset_minutes, 330);
    ::setenv("TZ", "America/New_York", 1);
    EXPECT_EQ(clock.now(start + std::chrono::seconds(30)).utc_offset_minutes, 330);
    const int offset = clock.now(start + std::chrono::seconds(61)).utc_offset_minutes;
    EXPECT_TRUE(offset == -300 || offset == -240) << offset;
    if (before != nullptr) {
        ::setenv("TZ", kept.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    reread_time_zone();
}
#endif

}  // namespace

}  // namespace ombrax
