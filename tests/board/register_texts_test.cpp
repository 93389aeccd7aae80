#include "board/register_texts.h"

#include <gtest/gtest.h>

namespace ombrax {

namespace {

TEST(RegisterTexts, BitsHexAndDecimalOfTheWholeWord) {
    const struct {
        float word;
        const char* bits;  // bit 13 first
        const char* hex;
        const char* dec;
    } cases[] = {
        {0, "00000000000000", "0", "0"},
        {16383, "11111111111111", "3FFF", "16383"},
        {8192, "10000000000000", "2000", "8192"},
        {49152, "00000000000000", "C000", "49152"},  // bits 15 and 14 have no digit
        {65535, "11111111111111", "FFFF", "65535"},
    };
    for (const auto& c : cases) {
        const RegisterTexts texts = register_texts(c.word);
        std::string bits;
        for (int n = 13; n >= 0; --n) {
            bits += texts.bits[static_cast<std::size_t>(n)];
        }
        EXPECT_EQ(bits, c.bits) << c.word;
        EXPECT_EQ(texts.hex, c.hex);
        EXPECT_EQ(texts.dec, c.dec);
        // A word as read, as the command line has it: the same texts.
        const RegisterTexts of_word = register_texts(static_cast<std::uint16_t>(c.word));
        EXPECT_EQ(of_word.bits, texts.bits);
        EXPECT_EQ(of_word.hex, texts.hex);
        EXPECT_EQ(of_word.dec, texts.dec);
    }
}

}  // namespace

}  // namespace ombrax
