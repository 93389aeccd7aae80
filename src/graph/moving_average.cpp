/*
 * Smooths a temperature stream over a ring of recent samples. A typed length is checked and parked
 * by request_average_length, and the next update_moving_average takes it over before storing its
 * sample. restart empties the ring but leaves a parked length waiting.
 */
#include "graph/moving_average.h"

#include <cmath>

#include "common/round_half_even.h"

namespace ombrax {

float MovingAverage::update_moving_average(float current_temperature) {
    if (average_length_changed_) {
        average_length_ = pending_average_length_;
        ring_index_ = 0;
        average_length_changed_ = false;
        // Slots past the new length may keep old samples; a later, longer length clears them
        // before they are summed.
        for (std::int16_t i = 0; i < average_length_; ++i) {
            sample_ring_[static_cast<std::size_t>(i)] = 0.0f;
        }
    }
    sample_ring_[static_cast<std::size_t>(ring_index_)] = current_temperature;
    ++ring_index_;
    if (ring_index_ == average_length_) {
        ring_index_ = 0;
    }
    // The running sum is kept in single precision, rounded after every addition, in slot order.
    float sum = 0.0f;
    for (std::int16_t i = 0; i < average_length_; ++i) {
        sum += sample_ring_[static_cast<std::size_t>(i)];
    }
    // Empty slots count as 0: after a restart at length 25, a first sample of 50 gives 2.
    average_temperature_ = sum / static_cast<float>(average_length_);
    return average_temperature_;
}

AverageLengthAnswer MovingAverage::request_average_length(std::string_view text,
                                                          const NumberFormat& format) {
    const std::optional<double> number = entered_number(text, format);
    if (!number) {
        return {AverageLengthAnswer::Outcome::NotANumber, {}};
    }
    // Compared before any conversion: the number may lie far beyond a 16-bit length, or be
    // infinite.
    const double length = round_half_even(*number);
    // The negated comparison also refuses a NaN. 100.5 rounds to 100 and passes; 100.6 rounds to
    // 101 and is refused.
    if (!(*number < 101.0) || length > kLongestLength) {
        return {AverageLengthAnswer::Outcome::OutOfRange, std::to_string(kLongestLength)};
    }
    if (length < kShortestLength) {
        return {AverageLengthAnswer::Outcome::OutOfRange, std::to_string(kShortestLength)};
    }
    pending_average_length_ = static_cast<std::int16_t>(length);
    average_length_changed_ = true;
    return {AverageLengthAnswer::Outcome::Accepted, {}};
}

void MovingAverage::restart() {
    sample_ring_.fill(0.0f);
    ring_index_ = 0;
    average_temperature_ = 0.0f;
}

}  // namespace ombrax
