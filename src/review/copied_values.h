#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "review/log_review.h"

namespace ombrax {

// What the window shows of its logs, as a spreadsheet takes it: tab-separated, one line a
// quantity, a column a log (the one shown, those compared, their difference), the values plain
// numbers with "." as the point and their units in the first column; an empty cell where a log
// has nothing there. The crosshair and the cursors are instants, read off each log at its own
// entry nearest to them; the figures are each log's over `span`.
struct CopiedLog {
    std::string name;
    const LogReview* review = nullptr;
};

struct CopiedMoments {
    std::optional<std::int64_t> crosshair_ms;
    std::optional<std::int64_t> a_ms;
    std::optional<std::int64_t> b_ms;
    LogReview::Span span;
};

std::string copied_values(const std::vector<CopiedLog>& logs, const CopiedMoments& moments);

}  // namespace ombrax
