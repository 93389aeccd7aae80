/*
 * Checks a store against a second one built by appending the expected entries one at a time, so
 * each expected value is what append makes of the entry, not the raw field in `want`.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "logging/log_entry_store.h"

namespace ombrax {

// The store holds `want`, entry by entry, as it would have them appended one by one.
inline void expect_stored(const LogEntryStore& got, const std::vector<ReadEntry>& want) {
    LogEntryStore one_by_one;
    for (const ReadEntry& entry : want) {
        one_by_one.append(entry);
    }
    // Sizes must match before the loop, whose indices come from `got` and are used on both stores.
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_EQ(got.size(), one_by_one.size());
    ASSERT_EQ(got.runs(), one_by_one.runs());
    for (std::size_t index = 0; index < got.size(); ++index) {
        ASSERT_EQ(got.time_ms(index), one_by_one.time_ms(index)) << index;
        ASSERT_EQ(got.instant_ms(index), one_by_one.instant_ms(index)) << index;
        ASSERT_EQ(got.shown_time_ms(index), one_by_one.shown_time_ms(index)) << index;
        ASSERT_EQ(got.temperature(index), one_by_one.temperature(index)) << index;
        ASSERT_EQ(got.run_of(index), one_by_one.run_of(index)) << index;
    }
    if (!got.empty()) {
        EXPECT_EQ(got.of(0, got.size()).mean, one_by_one.of(0, got.size()).mean);
    }
}

}  // namespace ombrax
