#include "cli/system/console_text.h"

#include <gtest/gtest.h>

namespace ombrax {

namespace {

// What a console may take now of the bytes held: up to the last whole character.
TEST(ConsoleText, AWholeUtf8PrefixLeavesACutCharacterForItsRest) {
    const struct {
        const char* bytes;
        std::size_t whole;
    } cases[] = {
        {"", 0},
        {"25.062 \xc2\xb0"
         "C",
         10},                      // the degree sign whole
        {"25.062 \xc2", 7},        // its first byte alone waits
        {"\xe2\x82", 0},           // two of three bytes
        {"a\xe2\x82\xac", 4},      // the euro sign whole
        {"a\xf0\x9f\x8c", 1},      // three of four bytes
        {"a\xf0\x9f\x8c\xa1", 5},  // a thermometer, whole
        {"\x80\x80\x80", 3},       // stray continuation bytes: shown as they are
        {"ab\xff", 3},             // no character begins so: shown
    };
    for (const auto& c : cases) {
        EXPECT_EQ(whole_utf8_prefix(c.bytes), c.whole) << c.bytes;
    }
}

}  // namespace

}  // namespace ombrax
