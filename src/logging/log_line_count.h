#pragma once

#include <string>
#include <string_view>

namespace ombrax {

// The line count of a logging run, held only as the text of its label.
namespace log_line_count {

// Logging switches itself off after the entry that takes the count past this.
inline constexpr double kLimit = 1000000.0;

// The label's text after one more entry: the number it reads as plus 1, in double precision,
// as a padded number text (" 1", " 2", ...). An empty label reads as 0.
std::string next_count_text(std::string_view caption);

// True when the label reads as more than kLimit.
bool past_limit(std::string_view caption);

}  // namespace log_line_count

}  // namespace ombrax
