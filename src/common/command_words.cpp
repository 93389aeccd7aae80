/*
 * Splits a command line into words in a single pass, with no shell involved. Quoted, escaped and
 * plain pieces that touch are gathered into one word, so a"b c"d gives "ab cd"; an unquoted blank
 * or the end of the line closes it. On an error no words are returned.
 */
#include "common/command_words.h"

namespace ombrax {

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

CommandWords command_words(std::string_view line, bool backslash_paths) {
    CommandWords read;
    std::string word;
    bool in_word = false;  // "" is a word of its own
    std::size_t at = 0;
    const auto end_word = [&] {
        if (in_word) {
            read.words.push_back(word);
        }
        word.clear();
        in_word = false;
    };
    while (at < line.size()) {
        const char c = line[at];
        if (blank(c)) {
            end_word();
            ++at;
        } else if (c == '\'') {
            const std::size_t close = line.find('\'', at + 1);
            if (close == std::string_view::npos) {
                return {{}, "a quote (') is not closed"};
            }
            word.append(line.substr(at + 1, close - at - 1));
            in_word = true;
            at = close + 1;
        } else if (c == '"') {
            ++at;
            for (;;) {
                if (at >= line.size()) {
                    return {{}, "a quote (\") is not closed"};
                }
                if (line[at] == '"') {
                    ++at;
                    break;
                }
                // The backslash is dropped only before these two; before another character it
                // stays in the word.
                if (line[at] == '\\' && at + 1 < line.size() &&
                    (line[at + 1] == '"' || line[at + 1] == '\\')) {
                    ++at;
                }
                word.push_back(line[at]);
                ++at;
            }
            in_word = true;
        } else if (c == '\\' && at + 1 < line.size()) {
            const char next = line[at + 1];
            // A backslash that escapes nothing moves on by one, so the next character is read by
            // its own rule: with `backslash_paths`, C:\tmp stays whole, otherwise it becomes
            // C:tmp.
            const bool escapes = !backslash_paths || next == '"' || next == '\'' || blank(next);
            word.push_back(escapes ? next : c);
            at += escapes ? 2 : 1;
            in_word = true;
        } else {
            word.push_back(c);
            in_word = true;
            ++at;
        }
    }
    // The last word has no blank after it to close it.
    end_word();
    if (read.words.empty()) {
        read.error = "there is no command";
    }
    return read;
}

}  // namespace ombrax
