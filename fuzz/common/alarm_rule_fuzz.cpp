// Any text as an alarm's rule: it reads or names what is wrong, and a rule read, written back and
// read again is the same rule, with the same text.
#include <string>

#include "common/alarm_rule.h"
#include "fuzz/fuzz_check.h"

using namespace ombrax;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::optional<AlarmRule> rule = AlarmRule::parse(fuzz_text(data, size), error);
    FUZZ_CHECK(rule.has_value() == error.empty());
    if (rule) {
        const std::optional<AlarmRule> again = AlarmRule::parse(rule->text(), error);
        FUZZ_CHECK(again && *again == *rule);
        FUZZ_CHECK(again->text() == rule->text());
    }
    return 0;
}
