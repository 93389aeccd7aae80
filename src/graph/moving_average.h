#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/number_text.h"

namespace ombrax {

// What the "Average" button's click did with the typed length.
struct AverageLengthAnswer {
    enum class Outcome {
        Accepted,    // recorded; applied at the next sample
        NotANumber,  // nothing recorded, the text stays
        OutOfRange,  // nothing recorded, the text becomes `replacement_text`
    };
    Outcome outcome = Outcome::NotANumber;
    std::string replacement_text;  // only for OutOfRange: "1" or "100"
};

// The moving average of the plotted temperature: the newest samples in a ring of 100 slots and
// the mean of the first `average_length` of them. The mean divides by the full length, so it ramps
// up from 0 after the start and after every change of length. A new length waits for the next
// sample, so a length never changes in the middle of an update. The length always lies in 1..100.
class MovingAverage {
  public:
    static constexpr std::size_t kRingSlots = 100;
    static constexpr std::int16_t kShortestLength = 1;
    static constexpr std::int16_t kLongestLength = 100;
    static constexpr std::int16_t kLengthAtStart = 25;

    // One sample: applies a pending length (emptying the slots it covers), stores the sample,
    // advances the ring and returns the new mean.
    float update_moving_average(float current_temperature);

    // The "Average" button: reads the typed length in the user's number format. A number that
    // rounds (half to even) to 1..100 is recorded and replaces any length still waiting; a number
    // that does not is refused and the text offers the nearest length the ring serves, as the
    // program always did for numbers above 100; a text that is no number changes nothing.
    AverageLengthAnswer request_average_length(std::string_view text,
                                               const NumberFormat& format = {});

    // Every slot emptied, as at the start; the length stays (the samples were in another unit).
    void restart();

    float average_temperature() const { return average_temperature_; }
    std::int16_t average_length() const { return average_length_; }
    bool average_length_changed() const { return average_length_changed_; }
    std::int16_t pending_average_length() const { return pending_average_length_; }
    std::int16_t ring_index() const { return ring_index_; }
    const std::array<float, kRingSlots>& sample_ring() const { return sample_ring_; }

  private:
    std::array<float, kRingSlots> sample_ring_{};
    std::int16_t ring_index_ = 0;
    std::int16_t average_length_ = kLengthAtStart;
    std::int16_t pending_average_length_ = 0;
    bool average_length_changed_ = false;
    float average_temperature_ = 0.0f;
};

}  // namespace ombrax
