#include "board/temperature_conversion.h"

#include <gtest/gtest.h>

namespace ombrax {

namespace {

struct Conversion {
    std::uint16_t word;
    float expected;
};

class TemperatureConversion : public testing::TestWithParam<Conversion> {};

TEST_P(TemperatureConversion, MatchesTheWorkedTable) {
    const auto [word, expected] = GetParam();
    // Exact equality: the result must be the float nearest the three-decimal value.
    EXPECT_EQ(temperature_from_register(word), expected) << "word 0x" << std::hex << word;
}

INSTANTIATE_TEST_SUITE_P(WorkedConversionsAndEdgeWords, TemperatureConversion,
                         testing::Values(Conversion{0x0000, 0.0f}, Conversion{0x0001, 0.031f},
                                         Conversion{0x0002, 0.062f},  // tie, down to even
                                         Conversion{0x0003, 0.094f},
                                         Conversion{0x0006, 0.188f},  // tie, up to even
                                         Conversion{0x000A, 0.312f}, Conversion{0x0320, 25.0f},
                                         Conversion{0x0322, 25.062f}, Conversion{0x0326, 25.188f},
                                         Conversion{0x12C0, 150.0f}, Conversion{0x1FFF, 255.969f},
                                         Conversion{0x2000, -256.0f}, Conversion{0x3880, -60.0f},
                                         Conversion{0x3AFF, -40.031f}, Conversion{0x3AFE, -40.062f},
                                         Conversion{0x3B00, -40.0f}, Conversion{0x3FFA, -0.188f},
                                         Conversion{0x3FFE, -0.062f}, Conversion{0x3FFF, -0.031f},
                                         // The word is never masked to 14 bits.
                                         Conversion{0x4000, 512.0f}, Conversion{0xE000, 1280.0f},
                                         Conversion{0xFFFF, 1535.969f}));

TEST(TemperatureConversionTies, EveryTieGoesToTheEvenThirdDecimalInBothDirections) {
    // Fractions of a degree that tie, and what is kept: steps of 2 + 4k.
    const float kept[] = {0.062f, 0.188f, 0.312f, 0.438f, 0.562f, 0.688f, 0.812f, 0.938f};
    for (int k = 0; k < 8; ++k) {
        const auto steps = static_cast<std::uint16_t>(2 + 4 * k);
        EXPECT_EQ(temperature_from_register(steps), kept[k]);
        // The same fraction below zero: 16384 - steps is the negative code.
        EXPECT_EQ(temperature_from_register(static_cast<std::uint16_t>(16384 - steps)), -kept[k]);
    }
}

}  // namespace

}  // namespace ombrax
