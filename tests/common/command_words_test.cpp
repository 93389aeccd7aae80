/*
 * Checks how a command line is split into words under POSIX rules (second argument false) and
 * Windows rules (true), and which lines are refused.
 */
#include "common/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ombrax {

namespace {

using Words = std::vector<std::string>;

TEST(CommandWords, SplitAsAShellWouldWithoutExpandingAnything) {
    struct Case {
        std::string line;
        Words posix;
        Words windows;
    };
    // The two differ in a backslash outside quotes: POSIX drops it and keeps the next character,
    // so \\server\share becomes \servershare, while Windows keeps it in paths. Both let it join a
    // blank to a word and escape a double quote inside double quotes. Empty quotes still make a
    // word, and quoted parts touching plain text stay in one word.
    for (const Case& c : std::vector<Case>{
             {"notify-send  'Too warm'", {"notify-send", "Too warm"}, {"notify-send", "Too warm"}},
             {R"(log "a \"b\" c" '$HOME' *)",
              {"log", R"(a "b" c)", "$HOME", "*"},
              {"log", R"(a "b" c)", "$HOME", "*"}},
             {R"(x '' "")", {"x", "", ""}, {"x", "", ""}},
             {R"(a\ b c;d)", {"a b", "c;d"}, {"a b", "c;d"}},
             {R"(C:\Tools\ping.exe \\server\share)",
              {R"(C:Toolsping.exe)", R"(\servershare)"},
              {R"(C:\Tools\ping.exe)", R"(\\server\share)"}},
             {R"("C:\Program Files\x.exe" "it's")",
              {R"(C:\Program Files\x.exe)", "it's"},
              {R"(C:\Program Files\x.exe)", "it's"}},
             {"a'b c'd", {"ab cd"}, {"ab cd"}},
         }) {
        const CommandWords posix = command_words(c.line, false);
        EXPECT_EQ(posix.error, "") << c.line;
        EXPECT_EQ(posix.words, c.posix) << c.line;
        const CommandWords windows = command_words(c.line, true);
        EXPECT_EQ(windows.words, c.windows) << c.line;
    }
}

TEST(CommandWords, AnUnclosedQuoteOrNoCommandIsAnError) {
    EXPECT_EQ(command_words("say 'hi", false).error, "a quote (') is not closed");
    // The backslash makes the last quote part of the text, so the opening one stays unclosed.
    EXPECT_EQ(command_words(R"(say "hi\")", false).error, "a quote (\") is not closed");
    EXPECT_EQ(command_words("  ", false).error, "there is no command");
    // On an error no words come back, not even the finished "say".
    EXPECT_TRUE(command_words("say 'hi", false).words.empty());
}

}  // namespace

}  // namespace ombrax
