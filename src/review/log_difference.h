#pragma once

#include "logging/log_entry_store.h"
#include "review/log_review.h"

namespace ombrax {

// One log less another over their common span, as a log of its own (the device under test
// against a reference): an entry at each instant of `measured` where `reference` has entries on
// both sides joined by its line (no gap, no restart between them), its temperature the measured
// one less the reference's taken on the straight line between those two (or the reference's
// own at the same instant). Where the reference's line stops, so does the difference's: the
// runs of the result are the stretches of it, so that its line stops there too.
LogEntryStore difference_of(const LogEntryStore& measured, const LogReview& reference);

}  // namespace ombrax
