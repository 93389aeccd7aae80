/*
 * Switches the main window off and on against a board with queued answers. Switching on makes two
 * reads: the first word fills the bit, hex and decimal fields, the second the temperature, so
 * giving the two reads different words shows which field used which.
 */
#include "tests/support/main_form_fixture.h"

namespace ombrax {

namespace {

using RegisterDisplayRefresh = MainFormFixture;

TEST_F(RegisterDisplayRefresh, ShowsTheCallersWordAndTheTemperatureOfItsOwnRead) {
    started_form();
    const MainFormControls& c = controls();
    // Temperatures are 14-bit two's complement in 1/32 °C: 0x3AFC is 15100, less 16384 is -1284,
    // and -1284 / 32 = -40.125. The bit digits show the low 14 bits only, so 0xC000 gives all
    // zeros there but stays whole in hex and decimal.
    const struct {
        std::uint16_t shown_word;
        std::uint16_t temperature_word;
        const char* bits;
        const char* hex;
        const char* dec;
        const char* temperature;
    } cases[] = {
        {0x0000, 0x0010, "00000000000000", "0", "0", ".5"},
        {0x3FFF, 0x3FF0, "11111111111111", "3FFF", "16383", "-.5"},
        {0x2000, 0x0000, "10000000000000", "2000", "8192", "0"},
        {0xC000, 0x3AFC, "00000000000000", "C000", "49152", "-40.125"},
        {0x0322, 0x0321, "00001100100010", "322", "802", "25.031"},
    };
    for (const auto& k : cases) {
        board.answers.clear();
        board.answer_words({k.shown_word, k.temperature_word});
        const auto before = board.requests.size();
        form->cmdPower_click();  // off: no read
        form->cmdPower_click();  // on: the caller's read, then the refresh with its own
        EXPECT_EQ(board.requests.size(), before + 2);
        EXPECT_EQ(bit_digits(), k.bits) << k.hex;
        EXPECT_EQ(c.lblHexVal->text(), k.hex);
        EXPECT_EQ(c.lblDecVal->text(), k.dec);
        EXPECT_EQ(c.lblTemp->text(), k.temperature);
        // The newer word waits in raw_code for the next refresh.
        EXPECT_EQ(form->comms().raw_code(), static_cast<float>(k.temperature_word));
    }
}

TEST_F(RegisterDisplayRefresh, AFailedTemperatureReadLeavesTheWrittenFieldsAndEnds) {
    started_form();
    board.answers.clear();
    board.answer_words({0x2000});
    board.answer_failure();
    form->cmdPower_click();  // off
    // The first read takes 0x2000 and the second meets the queued failure, so the end comes after
    // the register fields are written.
    EXPECT_THROW(form->cmdPower_click(), ProgramEnded);
    EXPECT_EQ(controls().lblHexVal->text(), "2000");
    EXPECT_EQ(controls().lblDecVal->text(), "8192");
    EXPECT_EQ(controls().lblTemp->text(), "25.062");  // from start-up: never reached
    EXPECT_EQ(boxes.shown.size(), 1u);
}

}  // namespace

}  // namespace ombrax
