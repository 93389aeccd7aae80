// number_value reads the longest leading number of any text and never fails.
#include <cmath>
#include <string>

#include "common/number_text.h"
#include "fuzz/fuzz_check.h"

using namespace ombrax;

namespace {

bool ends_a_number(char c) {
    // None of these can continue a number, so a text followed by one reads the same.
    return !(c == ' ' || c == '\t' || c == '\r' || c == '\n' || (c >= '0' && c <= '9') ||
             c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e' || c == 'D' || c == 'd');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz_text(data, size));
    const double value = number_value(text);
    FUZZ_CHECK(!std::isnan(value));

    // What follows the number does not change it.
    for (const char stop : {'x', '#', ',', ';', '\0'}) {
        FUZZ_CHECK(ends_a_number(stop));
        FUZZ_CHECK(number_value(text + stop) == value);
        FUZZ_CHECK(number_value(text + stop + "9") == value);
    }

    // A minus sign in front of an unsigned number negates it.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos &&
        ((text[first] >= '0' && text[first] <= '9') || text[first] == '.')) {
        FUZZ_CHECK(number_value("-" + text) == -value);
        FUZZ_CHECK(number_value("+" + text) == value);
    }
    return 0;
}
