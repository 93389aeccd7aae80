// The "Average" button's text handling: texts one per line, in one of the user's number formats,
// each handed to the moving average, with samples between some of them.
// - The length in use always lies in 1..100, the ring index below it.
// - A text is accepted exactly when it is a whole number text whose value rounds (half to even)
//   to 1..100; that rounded value is the length the next sample applies.
// - A refused text (no number, or out of range) changes nothing; the text offered in its place
//   is "1" or "100", the nearer end, and is itself accepted as that length.
#include <cfenv>
#include <cmath>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "graph/moving_average.h"

using namespace ombrax;

namespace {

const NumberFormat kFormats[] = {{"."}, {","}, {"\xD9\xAB"}};  // the last: Arabic "٫"

bool same_state(const MovingAverage& a, const MovingAverage& b) {
    return a.average_length() == b.average_length() &&
           a.pending_average_length() == b.pending_average_length() &&
           a.average_length_changed() == b.average_length_changed() &&
           a.ring_index() == b.ring_index() && a.sample_ring() == b.sample_ring() &&
           a.average_temperature() == b.average_temperature();
}

void check_length_in_use(const MovingAverage& average) {
    FUZZ_CHECK(average.average_length() >= MovingAverage::kShortestLength &&
               average.average_length() <= MovingAverage::kLongestLength);
    FUZZ_CHECK(average.ring_index() >= 0 && average.ring_index() < average.average_length());
}

// One sample; a recorded length is the one it applies.
void sample(MovingAverage& average, float temperature) {
    const bool waiting = average.average_length_changed();
    const std::int16_t pending = average.pending_average_length();
    const std::int16_t before = average.average_length();
    const float mean = average.update_moving_average(temperature);
    FUZZ_CHECK(average.average_length() == (waiting ? pending : before));
    FUZZ_CHECK(!average.average_length_changed());
    FUZZ_CHECK(std::isfinite(mean));
    check_length_in_use(average);
}

void request(MovingAverage& average, std::string_view text, const NumberFormat& format) {
    const MovingAverage before = average;
    const AverageLengthAnswer answer = average.request_average_length(text, format);
    const std::optional<double> number = entered_number(text, format);
    switch (answer.outcome) {
        case AverageLengthAnswer::Outcome::Accepted: {
            FUZZ_CHECK(number.has_value());
            // The default rounding mode rounds half to even.
            FUZZ_CHECK(std::fegetround() == FE_TONEAREST);
            const double rounded = std::nearbyint(*number);
            FUZZ_CHECK(rounded >= 1.0 && rounded <= 100.0);
            FUZZ_CHECK(average.pending_average_length() == static_cast<std::int16_t>(rounded));
            FUZZ_CHECK(average.average_length_changed());
            FUZZ_CHECK(answer.replacement_text.empty());
            // Recorded only: nothing is applied before the next sample.
            FUZZ_CHECK(average.average_length() == before.average_length());
            FUZZ_CHECK(average.ring_index() == before.ring_index());
            FUZZ_CHECK(average.sample_ring() == before.sample_ring());
            break;
        }
        case AverageLengthAnswer::Outcome::OutOfRange: {
            FUZZ_CHECK(number.has_value());
            FUZZ_CHECK(same_state(average, before));
            const double rounded = std::nearbyint(*number);
            FUZZ_CHECK(std::isnan(rounded) || rounded < 1.0 || rounded > 100.0);
            FUZZ_CHECK(answer.replacement_text == (rounded > 100.0 ? "100" : "1"));
            // The offered text, clicked again, is that length.
            MovingAverage offered = average;
            FUZZ_CHECK(offered.request_average_length(answer.replacement_text, format).outcome ==
                       AverageLengthAnswer::Outcome::Accepted);
            FUZZ_CHECK(offered.pending_average_length() == (rounded > 100.0 ? 100 : 1));
            break;
        }
        case AverageLengthAnswer::Outcome::NotANumber:
            FUZZ_CHECK(!number.has_value());
            FUZZ_CHECK(same_state(average, before));
            FUZZ_CHECK(answer.replacement_text.empty());
            break;
    }
    check_length_in_use(average);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const NumberFormat& format = kFormats[data[0] % std::size(kFormats)];
    std::string_view texts = fuzz_text(data + 1, size - 1);
    MovingAverage average;
    check_length_in_use(average);
    float temperature = 25.0625f;
    while (!texts.empty()) {
        const std::size_t end = texts.find('\n');
        const std::string_view text = texts.substr(0, end);
        texts.remove_prefix(end == std::string_view::npos ? texts.size() : end + 1);
        request(average, text, format);
        // Some lengths are replaced before a sample applies them.
        if (text.size() % 3 != 0) {
            temperature = -temperature + 0.5f;
            sample(average, temperature);
        }
    }
    sample(average, temperature);
    return 0;
}
