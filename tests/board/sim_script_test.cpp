/*
 * Checks how parse_sim_script turns a text into a SimScript, and which answer that script gives
 * for a request number. Valid texts go through parsed(), and the tests then look at the fields or
 * call answer_for_request with indexes from 0. Bad texts run through one parameterized test that
 * compares the line, the token and the full description.
 */
#include "board/sim_script.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ombrax {

namespace {

using Answer = SimScriptAnswer;
constexpr auto kFail = Answer{Answer::Kind::fail, 0};
constexpr Answer word(std::uint16_t value) {
    return {Answer::Kind::word, value};
}

// Uses EXPECT because ASSERT cannot leave a function that returns a value. After a failed parse
// the test goes on with a default SimScript, and the error has already been recorded.
SimScript parsed(std::string_view text) {
    auto result = parse_sim_script(text, "script.txt");
    EXPECT_TRUE(result.ok()) << result.error->describe();
    return result.script.value_or(SimScript{});
}

TEST(SimScriptTest, ReadsWordsFailuresAndCommentsInOrder) {
    // Numbers are hexadecimal with or without a prefix in either case, so 320 means 0x0320 and a
    // means 0x000A. Blanks, tabs and both kinds of line end separate tokens, and # ends a token
    // even without a blank before it.
    const auto script = parsed(
        "firmware:ok   # the download succeeds\n"
        "0x0320 0X1fff\t320 a fail\r\n"
        "# a whole line of comment\n"
        "FFFF#a comment right after a token\n"
        "0x0 0000\n");
    EXPECT_EQ(script.firmware, SimScript::Firmware::ok);
    EXPECT_FALSE(script.loops);
    EXPECT_EQ(script.answers,
              (std::vector<Answer>{word(0x0320), word(0x1FFF), word(0x0320), word(0x000A), kFail,
                                   word(0xFFFF), word(0), word(0)}));
}

TEST(SimScriptTest, FirmwareTokenIsOptional) {
    EXPECT_EQ(parsed("1").firmware, SimScript::Firmware::as_usual);
    const auto failing = parsed("# nothing answers\nfirmware:fail\n");
    EXPECT_EQ(failing.firmware, SimScript::Firmware::fail);
    EXPECT_TRUE(failing.answers.empty());
}

// With no answers the result is nullopt for early and late requests alike, which differs from a
// scripted failure.
TEST(SimScriptTest, ScriptWithoutAnswersLeavesTheRequestsToTheSimulation) {
    for (const char* text : {"", "  \n# only a comment\n", "firmware:ok"}) {
        const auto script = parsed(text);
        EXPECT_EQ(script.answer_for_request(0), std::nullopt) << text;
        EXPECT_EQ(script.answer_for_request(5), std::nullopt) << text;
    }
}

TEST(SimScriptTest, LastAnswerRepeatsWithoutLoop) {
    const auto script = parsed("1 fail 2");
    const std::vector<std::optional<Answer>> expected = {word(1), kFail, word(2), word(2), word(2)};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(script.answer_for_request(i), expected[i]) << "request " << i;
    }
    // A request far past the end must still get the last of the three answers.
    EXPECT_EQ(script.answer_for_request(1'000'000), word(2));
}

TEST(SimScriptTest, LoopStartsAgainAtTheFirstAnswer) {
    const auto script = parsed("firmware:ok 1 fail 2\nloop\n");
    EXPECT_TRUE(script.loops);
    // Seven requests over three answers cover two full rounds and the start of a third: request 6
    // gets answer 0 again, since 6 modulo 3 is 0.
    const std::vector<std::optional<Answer>> expected = {word(1), kFail,   word(2), word(1),
                                                         kFail,   word(2), word(1)};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(script.answer_for_request(i), expected[i]) << "request " << i;
    }
}

// A refused script and its error. The token is kept as it stands in the text, while the message
// excludes the file and line, which the test puts in front.
struct BadScriptCase {
    const char* name;
    std::string text;
    std::size_t line;
    std::string token;
    std::string message;
};

class SimScriptErrorTest : public ::testing::TestWithParam<BadScriptCase> {};

TEST_P(SimScriptErrorTest, NamesFileLineAndToken) {
    const auto& bad = GetParam();
    const auto result = parse_sim_script(bad.text, "/path/x.txt");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->line, bad.line);
    EXPECT_EQ(result.error->token, bad.token);
    EXPECT_EQ(result.error->describe(),
              "/path/x.txt:" + std::to_string(bad.line) + ": " + bad.message);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, SimScriptErrorTest,
    ::testing::Values(
        BadScriptCase{"UnknownToken", "0x0001\n0x0002 # fine so far\n0xZZ\n", 3, "0xZZ",
                      "unknown token \"0xZZ\""},
        BadScriptCase{"PrefixWithoutDigits", "0x", 1, "0x", "unknown token \"0x\""},
        BadScriptCase{"NegativeNumber", "-1", 1, "-1", "unknown token \"-1\""},
        BadScriptCase{"KeywordInCapitals", "\n1 FAIL", 2, "FAIL", "unknown token \"FAIL\""},
        BadScriptCase{"UnprintableToken", "1\n\x01\xff", 2, "\x01\xff",
                      "unknown token \"\\x01\\xFF\""},
        BadScriptCase{"FiveDigits", "1\n12345", 2, "12345",
                      "\"12345\" has more than four hex digits"},
        BadScriptCase{"FiveDigitsAfterPrefix", "0x00001", 1, "0x00001",
                      "\"0x00001\" has more than four hex digits"},
        BadScriptCase{"LoopNotLast", "1\n2 loop\n3\n", 2, "loop",
                      "\"loop\" must be the last token"},
        BadScriptCase{"LoopWithNothingToRepeat", "firmware:ok\n# no answers\nloop\n", 3, "loop",
                      "\"loop\" has no answers before it to repeat"},
        BadScriptCase{"FirmwareNotFirst", "1\nfirmware:fail", 2, "firmware:fail",
                      "\"firmware:fail\" must be the first token"},
        BadScriptCase{"FirmwareTwice", "firmware:ok firmware:ok", 1, "firmware:ok",
                      "\"firmware:ok\" must be the first token"},
        BadScriptCase{"UnknownFirmwareSetting", "firmware:maybe 1", 1, "firmware:maybe",
                      "unknown token \"firmware:maybe\" (firmware:ok or firmware:fail expected)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace ombrax
