#pragma once

#include <cstdint>

#include "logging/log_entry_store.h"
#include "review/log_review.h"

namespace ombrax {

// A moving average over a chosen time, as a log of its own: at each entry, the mean of the
// entries of the last `span_ms` up to it (itself included), taken only within the stretch its
// line joins, so that a gap or a restart begins it anew and its line stops there too.
LogEntryStore time_average_of(const LogReview& review, std::int64_t span_ms);

}  // namespace ombrax
