#include <QPushButton>
#include <ostream>

#include "board/temperature_conversion.h"
#include "controls/app_timer.h"
#include "controls/tab_control.h"
#include "graph/linear_gauge.h"
#include "graph/strip_chart.h"
#include "logging/log_records.h"
#include "shell/tab_switching.h"
#include "tests/logging/logging_fixture.h"

namespace ombrax {

namespace {

// Register words at the edges of the sensor's range and beyond it (bits 15 and 14 set, which the
// sensor never sets but a faulty board might), with what each display shows for them.
struct WordTexts {
    std::uint16_t word;
    const char* bits;  // bits 13..0
    const char* hex;
    const char* dec;
    const char* temperature;
    float degrees;
};

std::ostream& operator<<(std::ostream& out, const WordTexts& texts) {
    return out << "word " << texts.hex;
}

const WordTexts kWords[] = {
    {0x0000, "00000000000000", "0", "0", "0", 0.0f},
    {0x2000, "10000000000000", "2000", "8192", "-256", -256.0f},
    {0x1FFF, "01111111111111", "1FFF", "8191", "255.969", 255.969f},
    {0x4000, "00000000000000", "4000", "16384", "512", 512.0f},
    {0xE000, "10000000000000", "E000", "57344", "1280", 1280.0f},
    {0xFFFF, "11111111111111", "FFFF", "65535", "1535.969", 1535.969f},
};

class WordFlowTest : public LoggingFixture, public testing::WithParamInterface<WordTexts> {
  protected:
    void SetUp() override {}  // started on the word itself

    void enter(int tab) {
        TabControl& tabs = *controls().Main_Form_Tab;
        const int previous = tabs.current_index();
        tabs.set_current_index(tab);
        emit tabs.tab_clicked(previous);
    }
};

TEST_P(WordFlowTest, ReachesEveryDisplayWithoutError) {
    const WordTexts& w = GetParam();
    ASSERT_EQ(temperature_from_register(w.word), w.degrees);
    started_form(w.word, w.word);
    board.answers.clear();
    board.answer_words({w.word});
    const MainFormControls& c = controls();

    enter(TabSwitching::kReadWriteTab);
    EXPECT_EQ(bit_digits(), w.bits);
    EXPECT_EQ(c.lblHexVal->text(), w.hex);
    EXPECT_EQ(c.lblDecVal->text(), w.dec);
    EXPECT_EQ(c.lblTemp->text(), w.temperature);

    at(10, 0, 0);
    set_delay("0");
    make_log();
    tick();
    EXPECT_EQ(log(), std::string(log_records::kHeaderLine) +
                         log_records::entry_line(clock.now, w.degrees));
    EXPECT_EQ(count(), " 1");

    enter(TabSwitching::kVisualDisplayTab);
    c.Command1->click();  // "Start", centred on the word's temperature
    emit c.visual_timer->tick();
    EXPECT_EQ(c.Strip2->latest_value(0), w.degrees);
    EXPECT_TRUE(c.Strip2->latest_value(1).has_value()) << "the moving average";
    EXPECT_DOUBLE_EQ(c.Strip2->y_top(), w.degrees + 15.0);
    EXPECT_DOUBLE_EQ(c.Strip2->y_bottom(), w.degrees - 15.0);
    // A reading of exactly 0 shows no number on the gauge.
    const QString number = w.degrees == 0.0f ? QString() : QString::fromLatin1(w.temperature);
    EXPECT_EQ(c.limits_gauge->caption().trimmed(), number + QStringLiteral("°C"));
    EXPECT_NEAR(c.limits_gauge->value(), w.degrees, 0.0005);
    c.Strip2->grab();  // painted with its point far outside the scale
    c.limits_gauge->grab();

    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EdgeWords, WordFlowTest, testing::ValuesIn(kWords),
                         [](const testing::TestParamInfo<WordTexts>& info) {
                             return std::string("Word") + info.param.hex;
                         });

}  // namespace

}  // namespace ombrax
