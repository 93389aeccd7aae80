/*
 * Pins the exact wording of durations, temperatures, rates, moments and figure lists; the tests
 * share no state. One moment is both written and read with the same count of milliseconds since
 * 1970 in UTC, so a shown text reads back as the same instant. Entries go into an EntryFigures
 * first, which then becomes lines in a fixed order.
 */
#include "logging/figure_texts.h"

#include <gtest/gtest.h>

namespace ombrax {

namespace {

using namespace figure_texts;

TEST(FigureTexts, DurationsReadAsAPersonReadsThem) {
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    // The unit follows from the rounded value: 86'399'700 ms is 300 ms short of a day, rounds to
    // 86'400 s and so takes the day form.
    for (const Case& c :
         {Case{0, "0 ms"}, Case{950, "950 ms"}, Case{1000, "1.000 s"}, Case{59'999, "59.999 s"},
          Case{60'000, "1 min 00.000 s"}, Case{200'250, "3 min 20.250 s"},
          Case{3'600'000, "1 h 00 min 00 s"}, Case{7'400'900, "2 h 03 min 21 s"},
          Case{93'780'000, "1 d 02 h 03 min"}, Case{-12'000, "-12.000 s"},
          // Past an hour the seconds, past a day the minutes are rounded, not cut.
          Case{3'600'999, "1 h 00 min 01 s"}, Case{7'199'600, "2 h 00 min 00 s"},
          Case{86'399'700, "1 d 00 h 00 min"}, Case{93'809'999, "1 d 02 h 03 min"},
          Case{93'810'000, "1 d 02 h 04 min"}}) {
        EXPECT_EQ(duration_text(c.ms), c.text) << c.ms;
    }
}

TEST(FigureTexts, TemperaturesAndRatesAreSignedAndRoundedAsTheWindowShowsThem) {
    EXPECT_EQ(temperature_text(25.0625), "25.062");  // ties to even, as the window
    EXPECT_EQ(temperature_change_text(0.125), "+0.125");
    EXPECT_EQ(temperature_change_text(-2.0), "-2");
    // A change that rounds to zero at three decimals drops its sign.
    EXPECT_EQ(temperature_change_text(0.0001), "0");
    EXPECT_EQ(rate_text(0.0375), "+0.0375");
    // A slow change keeps its sign and three figures.
    EXPECT_EQ(rate_text(-0.00001), "-0.0000100");
    EXPECT_EQ(rate_text(0.000417), "+0.000417");
    EXPECT_EQ(rate_text(-2.5), "-2.5000");
    EXPECT_EQ(rate_text(0.0), "0.0000");
    EXPECT_EQ(moment_text(1'798'880'403'250), "2027-01-02 09:00:03.250");
}

TEST(FigureTexts, AMomentIsReadAsItIsShown) {
    EXPECT_EQ(moment_of("2027-01-02 09:00:03.250"), 1'798'880'403'250);
    // A short fraction counts as decimals: .25 is 250 ms, not 25.
    EXPECT_EQ(moment_of("2027-01-02T09:00:03.25"), 1'798'880'403'250);
    EXPECT_EQ(moment_of("2027-01-02 09:00:03"), 1'798'880'403'000);
    EXPECT_EQ(moment_of("2027-01-02 09:00"), 1'798'880'400'000);
    // A fourth decimal is refused, not rounded, and 30 February does not roll into March.
    for (const char* bad : {"", "2027-01-02", "2027-02-30 09:00:00", "2027-01-02 25:00:00",
                            "2027-01-02 09:00:03.2500", "2027-01-02 09:00:03,250",
                            "2027-01-02x09:00:00", "2027-01-02 09:00:03.x"}) {
        EXPECT_FALSE(moment_of(bad)) << bad;
    }
}

TEST(FigureTexts, AnEmptyStretchHasOnlyItsCount) {
    ASSERT_EQ(figure_lines(EntryFigures{}).size(), 1u);
    EntryFigures figures;
    figures.add(1000, 20.0);
    figures.add(4000, 22.5);
    const std::vector<FigureLine> lines = figure_lines(figures);
    // Stops here on a wrong count, since the lines below are taken by index.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[5].caption, "Peak-to-peak");
    EXPECT_EQ(lines[5].value, "2.5 °C");
    // 4000 - 1000 = 3000 ms from first entry to last.
    EXPECT_EQ(lines[6].value, "3.000 s");
}

}  // namespace

}  // namespace ombrax
