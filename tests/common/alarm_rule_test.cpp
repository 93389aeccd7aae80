/*
 * Checks the reading and writing of alarm rules, and the state machine that turns temperature
 * readings into alarm events. The parser tests take a text to an AlarmRule and back, or to the
 * message that refuses it. The state tests parse a rule, hand it to an AlarmState and feed
 * observe() with invented times in milliseconds, so nothing waits on a real clock. Each state
 * carries its history from one call to the next, so the order of the calls within a state test
 * matters.
 */
#include "common/alarm_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace ombrax {

namespace {

using Kind = AlarmRule::Kind;
using Event = AlarmState::Event;

TEST(AlarmRule, EachFormReadsAndIsWrittenBack) {
    struct Case {
        const char* text;
        AlarmRule rule;
        const char* written;
    };
    // A lone limit has its own place: "below" fills the second member, "above" the third, and the
    // other stays 0. The time is in milliseconds, so 2.5min is 2.5 * 60 * 1000 = 150'000, which is
    // written back as 150s.
    for (const Case& c : {
             Case{"above 30", {Kind::above, 0, 30, 0}, "above 30"},
             Case{"  below   -5.5  for 10s", {Kind::below, -5.5, 0, 10'000}, "below -5.5 for 10s"},
             Case{"outside 18..22.5 for 2.5min",
                  {Kind::outside, 18, 22.5, 150'000},
                  "outside 18..22.5 for 150s"},
             Case{"silent for 1h", {Kind::silent, 0, 0, 3'600'000}, "silent for 1h"},
             Case{"above 40 for 500ms", {Kind::above, 0, 40, 500}, "above 40 for 500ms"},
             Case{"above 40 for 2d", {Kind::above, 0, 40, 172'800'000}, "above 40 for 2d"},
         }) {
        std::string error;
        const std::optional<AlarmRule> rule = AlarmRule::parse(c.text, error);
        ASSERT_TRUE(rule) << c.text << ": " << error;
        EXPECT_EQ(*rule, c.rule) << c.text;
        EXPECT_EQ(rule->text(), c.written) << c.text;
        EXPECT_EQ(AlarmRule::parse(rule->text(), error), rule) << c.text;
    }
}

TEST(AlarmRule, ABadRuleNamesTheWordThatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             Case{"", "an alarm needs a rule"},
             Case{"hot", "'hot' is not a rule"},
             Case{"above warm", "'warm' is not a temperature"},
             Case{"above", "'above' needs a temperature"},
             Case{"outside 22..18", "'22..18' is not a range"},
             Case{"outside 18", "'18' is not a range"},
             Case{"silent", "'silent' needs 'for TIME'"},
             Case{"above 30 during 10s", "'during' where 'for TIME' goes"},
             Case{"above 30 for 10", "'10' is not a time"},
             Case{"above 30 for 10 s", "'10' is not a time"},
             Case{"above 30 for 0s", "'0s' is not a time"},
             Case{"above 30 for 10s now", "'now' follows the rule"},
             Case{"above nan", "'nan' is not a temperature"},
         }) {
        std::string error;
        EXPECT_FALSE(AlarmRule::parse(c.text, error)) << c.text;
        // Only the start of the message is compared, so it may go on to explain more. In "10 s"
        // the time is the word "10" alone, which is refused for want of a unit.
        EXPECT_TRUE(error.starts_with(c.error)) << c.text << ": " << error;
    }
}

// On an injected time: a reading that crosses and comes back within the time is no alarm; one
// that stays trips exactly at its time; the alarm clears only after the same time out of it.
TEST(AlarmState, TripsAfterItsTimeAndClearsAfterTheSame) {
    std::string error;
    AlarmState state(*AlarmRule::parse("above 30 for 10s", error));
    const auto at = [&state](std::int64_t second, std::optional<double> celsius) {
        return state.observe(second * 1000, celsius);
    };
    EXPECT_EQ(at(0, 29.0), Event::none);
    EXPECT_EQ(at(1, 31.0), Event::none);
    EXPECT_EQ(at(5, 29.0), Event::none);  // back within the time: no alarm
    EXPECT_EQ(at(6, 31.0), Event::none);
    EXPECT_EQ(at(15, 31.0), Event::none);
    // The reading at 5 s ended the first crossing, so the time counts from 6 s, not from 1 s.
    EXPECT_EQ(at(16, 31.0), Event::tripped);  // held 10 s
    EXPECT_TRUE(state.tripped());
    EXPECT_EQ(at(17, 29.0), Event::none);
    EXPECT_EQ(at(20, 30.5), Event::none);  // dancing on the limit: it stays
    EXPECT_EQ(at(21, 29.0), Event::none);
    // The 30.5 at 20 s restarted the count begun at 17 s: clear from 21 s, plus 10 s, is 31 s.
    EXPECT_EQ(at(31, 29.0), Event::cleared);
    EXPECT_FALSE(state.tripped());

    // Without "for" one reading is enough to trip or to clear, and 0.0 itself is no longer below
    // 0.
    AlarmState at_once(*AlarmRule::parse("below 0", error));
    EXPECT_EQ(at_once.observe(0, -0.5), Event::tripped);
    EXPECT_EQ(at_once.observe(1, std::nullopt), Event::none);  // a failed read: still cold
    EXPECT_TRUE(at_once.tripped());
    EXPECT_EQ(at_once.observe(2, 0.0), Event::cleared);
}

TEST(AlarmState, ASilentBoardTripsAfterItsTimeWithoutAGoodReading) {
    std::string error;
    AlarmState state(*AlarmRule::parse("silent for 5s", error));
    EXPECT_EQ(state.observe(0, 20.0), Event::none);
    EXPECT_EQ(state.observe(2000, std::nullopt), Event::none);
    EXPECT_EQ(state.observe(4999, std::nullopt), Event::none);
    EXPECT_EQ(state.observe(5000, std::nullopt), Event::tripped);  // 5 s since the good one
    EXPECT_EQ(state.observe(6000, 20.0), Event::none);
    // Clearing counts from the first good reading, at 6000.
    EXPECT_EQ(state.observe(11000, 20.0), Event::cleared);  // good for 5 s
}

}  // namespace

}  // namespace ombrax
