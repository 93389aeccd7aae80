// is_numeric decides whether a whole text is a number in the user's format; a text it accepts
// reads back through number_value as the same number.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/number_text.h"
#include "fuzz/fuzz_check.h"

using namespace ombrax;

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(fuzz_text(data, size));
    const bool point_numeric = is_numeric(text);
    const bool comma_numeric = is_numeric(text, NumberFormat{","});
    is_numeric(text, NumberFormat{""});
    is_numeric(text, NumberFormat{"\xC2\xA0"});  // a separator of more than one byte

    // The separator is only a name: a text without "." reads the same with "," in place of ".".
    if (text.find('.') == std::string::npos) {
        std::string with_points = text;
        std::replace(with_points.begin(), with_points.end(), ',', '.');
        FUZZ_CHECK(is_numeric(with_points) == comma_numeric);
    }

    // A number without blanks inside reads as exactly that number.
    if (point_numeric) {
        std::size_t begin = 0;
        std::size_t end = text.size();
        while (begin < end && is_blank(text[begin])) {
            ++begin;
        }
        while (end > begin && is_blank(text[end - 1])) {
            --end;
        }
        std::string number = text.substr(begin, end - begin);
        FUZZ_CHECK(!number.empty());
        FUZZ_CHECK(std::none_of(number.begin(), number.end(), is_blank));
        // The C library's reading in the "C" locale, which this program never changes: the
        // nearest double, 0 below the smallest and infinity above the largest.
        char* number_end = nullptr;
        const double expected = std::strtod(number.c_str(), &number_end);
        FUZZ_CHECK(number_end == number.c_str() + number.size());
        FUZZ_CHECK(number_value(text) == expected);
    }
    return 0;
}
