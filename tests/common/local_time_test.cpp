/*
 * Checks the two ISO 8601 texts made from one LocalTime: local time with its offset, and the same
 * moment in UTC.
 */
#include "common/local_time.h"

#include <gtest/gtest.h>

namespace ombrax {

namespace {

TEST(LocalTime, IsoTextsCarryTheOffsetAndTheSameMomentInUtc) {
    struct Case {
        LocalTime local;
        const char* with_offset;
        const char* utc;
    };
    // The last field is the offset in minutes, subtracted to get UTC: 22:30 at -300 is 03:30 the
    // next day. The carry has to cross month and year ends and respect leap years: 2026-03-01
    // 03:00 at +330 falls on February 28, while 2024 has a 29th.
    const Case cases[] = {
        {{2026, 12, 14, 10, 0, 0, 250, 60},
         "2026-12-14T10:00:00.250+01:00",
         "2026-12-14T09:00:00.250"},
        {{2026, 12, 14, 10, 0, 0, 0, 0},
         "2026-12-14T10:00:00.000+00:00",
         "2026-12-14T10:00:00.000"},
        {{2026, 12, 14, 22, 30, 5, 7, -300},
         "2026-12-14T22:30:05.007-05:00",
         "2026-12-15T03:30:05.007"},
        {{2026, 3, 1, 3, 0, 0, 0, 330}, "2026-03-01T03:00:00.000+05:30", "2026-02-28T21:30:00.000"},
        {{2024, 2, 28, 22, 0, 0, 999, -210},
         "2024-02-28T22:00:00.999-03:30",
         "2024-02-29T01:30:00.999"},
        {{2027, 1, 1, 0, 30, 0, 0, 60}, "2027-01-01T00:30:00.000+01:00", "2026-12-31T23:30:00.000"},
        {{2016, 12, 31, 23, 59, 60, 500, 0},
         "2016-12-31T23:59:60.500+00:00",
         "2016-12-31T23:59:60.500"},  // a leap second stays in its minute
    };
    for (const Case& c : cases) {
        EXPECT_EQ(iso8601_text(c.local), c.with_offset);
        EXPECT_EQ(iso8601_utc_text(c.local), c.utc) << c.with_offset;
    }
}

}  // namespace

}  // namespace ombrax
