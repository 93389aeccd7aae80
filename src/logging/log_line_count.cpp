/*
 * The label's text is parsed back on each call; a count of 1000000 is within the limit, 1000001
 * past it.
 */
#include "logging/log_line_count.h"

#include "common/number_text.h"

namespace ombrax {

namespace log_line_count {

std::string next_count_text(std::string_view caption) {
    return padded_number_text(number_value(caption) + 1.0);
}

bool past_limit(std::string_view caption) {
    return number_value(caption) > kLimit;
}

}  // namespace log_line_count

}  // namespace ombrax
