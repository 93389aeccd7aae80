// The graph's range text, as "Centre Graph" uses it: the typed text read in the user's number
// format, then the y limits it spans around a reading, and the axis those limits give.
// - A text gives a range exactly when it is a whole number text; with "." as the separator the
//   range is the text's number_value, and the same text with another separator reads the same.
// - Limits the chart takes (finite ones) give an axis labelled ascending from the lower limit to
//   the upper one, with a bounded number of labels, each on a sane pixel row, each label text
//   reading back as its value to six digits.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "board/temperature_conversion.h"
#include "chart/chart_axis.h"
#include "common/number_text.h"
#include "fuzz/fuzz_check.h"

using namespace ombrax;

namespace {

void check_axis(double top, double bottom, int plot_height) {
    const int font_height = 13;
    const int max_labels = std::max(2, plot_height / (2 * font_height));
    const double top_row = 20.0;
    const double bottom_row = top_row + plot_height;
    const std::vector<double> values = chart_axis::labelled_values(top, bottom, max_labels);
    FUZZ_CHECK(!values.empty());
    FUZZ_CHECK(values.front() == std::min(top, bottom));
    FUZZ_CHECK(values.back() == std::max(top, bottom));
    FUZZ_CHECK(std::is_sorted(values.begin(), values.end()));
    FUZZ_CHECK(std::adjacent_find(values.begin(), values.end()) == values.end());
    // The nice ticks stop at a few times the wanted count; the two limits come on top.
    FUZZ_CHECK(values.size() <= static_cast<std::size_t>(4 * max_labels + 2));
    for (const double value : values) {
        FUZZ_CHECK(std::isfinite(value));
        const double row = chart_axis::value_to_row(value, top, bottom, top_row, bottom_row);
        FUZZ_CHECK(row >= top_row - 0.5 && row <= bottom_row + 0.5);
        const std::string label = chart_axis::scale_label(value);
        FUZZ_CHECK(!label.empty() && label.size() <= 16);
        if (std::fabs(value) >= std::numeric_limits<double>::min()) {
            FUZZ_CHECK(std::fabs(number_value(label) - value) <= 5e-6 * std::fabs(value));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Two bytes of the sensor's register word, one of the plot's height, then the text.
    if (size < 3) {
        return 0;
    }
    const auto word = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
    const int plot_height = 4 + 4 * data[2];
    const std::string text(fuzz_text(data + 3, size - 3));

    const std::optional<double> range = entered_number(text);
    FUZZ_CHECK(range.has_value() == is_numeric(text));
    if (range) {
        FUZZ_CHECK(!std::isnan(*range));
        FUZZ_CHECK(*range == number_value(text));
    }
    // The separator is only a name: with "," (or a separator of two bytes) in place of ".".
    if (text.find_first_of(",\xD9") == std::string::npos) {
        for (const std::string separator : {",", "\xD9\xAB"}) {
            std::string renamed = text;
            if (const auto point = renamed.find('.'); point != std::string::npos) {
                renamed.replace(point, 1, separator);
            }
            const std::optional<double> again = entered_number(renamed, NumberFormat{separator});
            FUZZ_CHECK(again.has_value() == range.has_value());
            FUZZ_CHECK(!again || *again == *range);
        }
    }
    if (!range) {
        return 0;
    }

    // Centring: the limits span the range around the reading; the chart keeps a limit that is
    // not finite as it was.
    const double centre = temperature_from_register(word);
    FUZZ_CHECK(std::isfinite(centre));
    const double top = centre + *range / 2.0;
    const double bottom = centre - *range / 2.0;
    FUZZ_CHECK(std::isfinite(top) == std::isfinite(bottom));
    if (std::isfinite(top)) {
        check_axis(top, bottom, plot_height);
    }
    return 0;
}
