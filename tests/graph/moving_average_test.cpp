/*
 * Checks a mean over a ring of samples whose length can be changed by typed text. Each sample goes
 * into the next slot and the sum is divided by the full length, so early means ramp up from zero.
 * A length request is only parsed and stored; the next sample applies it, empties the slots in use
 * and restarts at slot 0. The tests therefore request first, feed second, and read the mean, index
 * and raw slots afterwards.
 */
#include "graph/moving_average.h"

#include <gtest/gtest.h>

#include <vector>

namespace ombrax {

namespace {

using Outcome = AverageLengthAnswer::Outcome;

// Returns the mean after each sample, in feeding order. The average keeps its state, so a second
// call carries on from the slot the first one reached.
std::vector<float> feed(MovingAverage& average, std::initializer_list<float> samples) {
    std::vector<float> means;
    for (float sample : samples) {
        means.push_back(average.update_moving_average(sample));
    }
    return means;
}

TEST(MovingAverage, RampsUpFromZeroThenFollowsTheLastSamples) {
    MovingAverage average;
    // The expected values below rest on this default length: 25.062 / 25 = 1.00248 after one
    // sample, twice that after two.
    ASSERT_EQ(average.average_length(), 25);
    for (int n = 1; n <= 30; ++n) {
        const float mean = average.update_moving_average(25.062f);
        if (n == 1) {
            EXPECT_FLOAT_EQ(mean, 1.00248f);
        } else if (n == 2) {
            EXPECT_FLOAT_EQ(mean, 2.00496f);
        } else if (n >= 25) {
            // From the 25th sample on, each slot in use holds 25.062, and later samples overwrite
            // equal values, so the mean stays level.
            EXPECT_FLOAT_EQ(mean, 25.062f) << "sample " << n;
        } else {
            EXPECT_LT(mean, 25.062f) << "sample " << n;
        }
    }
}

TEST(MovingAverage, SumsInSinglePrecisionInSlotOrderAndDividesByTheFullLength) {
    MovingAverage average;
    ASSERT_EQ(average.request_average_length("3").outcome, Outcome::Accepted);
    // The order matters: with the 1 last, the large values would cancel first and the mean would
    // be 1/3.
    const std::vector<float> samples = {1e8f, 1.0f, -1e8f};
    for (float sample : samples) {
        average.update_moving_average(sample);
    }
    // (1e8 + 1) rounds back to 1e8 in single precision, so the 1 is lost: the sum is 0.
    EXPECT_EQ(average.average_temperature(), 0.0f);
}

TEST(MovingAverage, WithLengthThreeTheSlotsTurnRoundAndTheMeanCoversSlotsZeroToTwo) {
    MovingAverage average;
    ASSERT_EQ(average.request_average_length("3").outcome, Outcome::Accepted);
    // The fourth sample overwrites slot 0: (12 + 6 + 9) / 3 = 9. The fifth overwrites slot 1: (12
    // + 15 + 9) / 3 = 12. These values are exact in single precision, so the vectors can be
    // compared with plain equality.
    const std::vector<float> means = feed(average, {3, 6, 9, 12, 15});
    const std::vector<float> expected = {1, 3, 6, 9, 12};
    EXPECT_EQ(means, expected);
    // The index names the slot to be written next, here the one holding the oldest sample, 9.
    EXPECT_EQ(average.ring_index(), 2);
    EXPECT_EQ(average.sample_ring()[0], 12.0f);
    EXPECT_EQ(average.sample_ring()[1], 15.0f);
    EXPECT_EQ(average.sample_ring()[2], 9.0f);
}

TEST(MovingAverage, ANewLengthWaitsForTheNextSampleThenRestartsTheRamp) {
    MovingAverage average;
    // These fill slots 0 to 3; any 20 that survived the change of length would lift the next mean
    // above 3.
    feed(average, {20, 20, 20, 20});
    ASSERT_EQ(average.request_average_length("10").outcome, Outcome::Accepted);
    EXPECT_EQ(average.average_length(), 25);  // nothing changes until the next sample
    EXPECT_TRUE(average.average_length_changed());
    EXPECT_FLOAT_EQ(average.update_moving_average(30), 3.0f);  // 30 / 10, the rest emptied
    EXPECT_EQ(average.average_length(), 10);
    EXPECT_FALSE(average.average_length_changed());
    EXPECT_EQ(average.ring_index(), 1);
    EXPECT_EQ(average.sample_ring()[10], 0.0f);

    // The length in force again: the slots in use are emptied and the ramp restarts.
    ASSERT_EQ(average.request_average_length("10").outcome, Outcome::Accepted);
    // Had the 30 been kept, this would be (30 + 10) / 10 = 4.
    EXPECT_FLOAT_EQ(average.update_moving_average(10), 1.0f);
}

TEST(MovingAverage, SlotsAboveTheNewLengthKeepTheirValuesUnread) {
    MovingAverage average;
    for (int n = 0; n < 25; ++n) {
        average.update_moving_average(7.0f);
    }
    ASSERT_EQ(average.request_average_length("2").outcome, Outcome::Accepted);
    // Slot 1 must have been emptied: with its old 7 the mean would be (4 + 7) / 2 = 5.5.
    EXPECT_FLOAT_EQ(average.update_moving_average(4.0f), 2.0f);
    EXPECT_EQ(average.sample_ring()[2], 7.0f);
    EXPECT_EQ(average.sample_ring()[24], 7.0f);
}

TEST(MovingAverage, OnlyTheLastOfTwoAcceptedLengthsIsApplied) {
    MovingAverage average;
    average.request_average_length("10");
    average.request_average_length("20");
    // 20 / 20 = 1, whereas the first request would have given 20 / 10 = 2.
    EXPECT_FLOAT_EQ(average.update_moving_average(20), 1.0f);
    EXPECT_EQ(average.average_length(), 20);
}

TEST(MovingAverage, TheLongestLengthUsesEverySlot) {
    MovingAverage average;
    ASSERT_EQ(average.request_average_length("100").outcome, Outcome::Accepted);
    for (int n = 0; n < 100; ++n) {
        average.update_moving_average(static_cast<float>(n));
    }
    // The hundredth sample fills slot 99 and the index wraps to 0. The sum 0 + 1 + ... + 99 is
    // 4950, hence the mean of 49.5.
    EXPECT_EQ(average.ring_index(), 0);
    EXPECT_EQ(average.sample_ring()[99], 99.0f);
    EXPECT_FLOAT_EQ(average.average_temperature(), 49.5f);
}

// Range is judged after rounding: 100.5 goes to the even 100 and is accepted, while 0.5 goes to 0
// and is refused. Numbers too large for a double, such as 1e400, still count as out of range, not
// as unreadable text.
TEST(MovingAverageLength, TypedLengthsAreRoundedHalfToEvenAndKeptWithinTheRing) {
    const struct {
        const char* text;
        Outcome outcome;
        int applied;  // the length in force after the next sample
        // The text offered in place of the typed one; empty unless the outcome is OutOfRange.
        const char* replacement;
    } cases[] = {
        {"10", Outcome::Accepted, 10, ""},
        {"100", Outcome::Accepted, 100, ""},
        {"2.5", Outcome::Accepted, 2, ""},
        {"3.5", Outcome::Accepted, 4, ""},
        {"99.5", Outcome::Accepted, 100, ""},
        {"100.5", Outcome::Accepted, 100, ""},
        {" 1e1 ", Outcome::Accepted, 10, ""},
        {"1", Outcome::Accepted, 1, ""},
        {"0.6", Outcome::Accepted, 1, ""},
        // Above 100: the text offers 100 and the length in force stays.
        {"101", Outcome::OutOfRange, 25, "100"},
        {"150", Outcome::OutOfRange, 25, "100"},
        {"100.7", Outcome::OutOfRange, 25, "100"},  // below 101, but rounds to 101
        {"40000", Outcome::OutOfRange, 25, "100"},
        {"1e400", Outcome::OutOfRange, 25, "100"},
        // Rounding to 0 or below: the text offers 1 and the length in force stays.
        {"0", Outcome::OutOfRange, 25, "1"},
        {"0.5", Outcome::OutOfRange, 25, "1"},
        {"-0.5", Outcome::OutOfRange, 25, "1"},
        {"-3", Outcome::OutOfRange, 25, "1"},
        {"-40000", Outcome::OutOfRange, 25, "1"},
        {"-1e400", Outcome::OutOfRange, 25, "1"},
        // Not a number: nothing at all changes.
        {"", Outcome::NotANumber, 25, ""},
        {"abc", Outcome::NotANumber, 25, ""},
        {"12abc", Outcome::NotANumber, 25, ""},
        {"1 0", Outcome::NotANumber, 25, ""},
        {"2,5", Outcome::NotANumber, 25, ""},
    };
    for (const auto& c : cases) {
        // A fresh average for each row, so a refused length leaves the default of 25 in force.
        MovingAverage average;
        const AverageLengthAnswer answer = average.request_average_length(c.text);
        EXPECT_EQ(answer.outcome, c.outcome) << '"' << c.text << '"';
        EXPECT_EQ(answer.replacement_text, c.replacement) << '"' << c.text << '"';
        EXPECT_EQ(average.average_length_changed(), c.outcome == Outcome::Accepted) << c.text;
        // An accepted length is still waiting here; this sample puts it in force so that the next
        // check can see it.
        average.update_moving_average(1.0f);
        EXPECT_EQ(average.average_length(), c.applied) << '"' << c.text << '"';
    }
}

TEST(MovingAverageLength, ARefusedLengthLeavesAWaitingOneInPlace) {
    MovingAverage average;
    average.request_average_length("10");
    EXPECT_EQ(average.request_average_length("abc").outcome, Outcome::NotANumber);
    EXPECT_EQ(average.request_average_length("0").outcome, Outcome::OutOfRange);
    EXPECT_EQ(average.request_average_length("150").outcome, Outcome::OutOfRange);
    EXPECT_TRUE(average.average_length_changed());
    // The 10 must survive all three refusals, the out of range ones included, although those offer
    // a replacement text.
    average.update_moving_average(1.0f);
    EXPECT_EQ(average.average_length(), 10);
}

TEST(MovingAverageLength, ReadsTheDecimalSeparatorOfTheUsersFormat) {
    MovingAverage average;
    const NumberFormat comma{","};
    EXPECT_EQ(average.request_average_length("3,5", comma).outcome, Outcome::Accepted);
    // Reads the waiting length without feeding a sample; 3,5 rounds half to even, giving 4.
    EXPECT_EQ(average.pending_average_length(), 4);
    // With a comma as the separator, a point makes the text unreadable.
    EXPECT_EQ(average.request_average_length("3.5", comma).outcome, Outcome::NotANumber);
}

}  // namespace

}  // namespace ombrax
