/*
 * Parses the text of a simulated-board script and picks the answer to a given request. The text is
 * first cut into tokens that carry their line numbers; parse_sim_script then walks them once and
 * fills a local script, which reaches the result only when every token was accepted. The first bad
 * token ends the parse with an error. Tokens are views into the text, so it must stay alive during
 * the call, while the result holds copies.
 */
#include "board/sim_script.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "board/hex_digits.h"

namespace ombrax {

namespace {

// Four hex digits fill 16 bits exactly, so the narrowing cast of a parsed word loses nothing.
constexpr std::size_t kMaxWordDigits = 4;
constexpr std::string_view kFirmwarePrefix = "firmware:";

struct Token {
    std::string_view text;
    std::size_t line = 0;
};

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::vector<Token> split_into_tokens(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Tested before is_separator, which accepts a newline too, because only this branch counts
        // lines.
        if (c == '\n') {
            ++line;
            ++i;
        } else if (is_separator(c)) {
            ++i;
        } else if (c == '#') {
            // Stops at the newline without consuming it, so the next round counts the line.
            while (i < text.size() && text[i] != '\n') {
                ++i;
            }
        } else {
            const std::size_t start = i;
            // A "#" ends a token even without a space before it: "1A#x" gives the token "1A".
            while (i < text.size() && !is_separator(text[i]) && text[i] != '#') {
                ++i;
            }
            tokens.push_back({text.substr(start, i - start), line});
        }
    }
    return tokens;
}

bool all_hex_digits(std::string_view digits) {
    for (const char c : digits) {
        if (hex_digit_value(c) < 0) {
            return false;
        }
    }
    // Refusing an empty string makes a bare "0x" an unknown token instead of the word 0.
    return !digits.empty();
}

std::string_view without_hex_prefix(std::string_view token) {
    if (token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        return token.substr(2);
    }
    return token;
}

// The token in double quotes, with bytes that are not printable ASCII written as \xNN, so a
// message stays on one line whatever the file holds.
std::string quoted(std::string_view token) {
    std::string text = "\"";
    for (const char c : token) {
        const auto code = static_cast<unsigned char>(c);
        // Quotes and backslashes are escaped as well, so the closing quote stays unmistakable: a"b
        // is shown as "a\x22b".
        if (code >= 0x20 && code < 0x7F && c != '"' && c != '\\') {
            text += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
            text += escaped;
        }
    }
    return text + "\"";
}

}  // namespace

std::optional<SimScriptAnswer> SimScript::answer_for_request(std::size_t request_number) const {
    // Without this test an empty list would mean a division by zero when looping, and size() - 1
    // would wrap around otherwise. With three answers, request 4 gets index 1 when looping (4 % 3)
    // and index 2 when not (the smaller of 4 and 2).
    if (answers.empty()) {
        return std::nullopt;
    }
    if (loops) {
        return answers[request_number % answers.size()];
    }
    return answers[std::min(request_number, answers.size() - 1)];
}

std::string SimScriptError::describe() const {
    return file_name + ":" + std::to_string(line) + ": " + message;
}

SimScriptResult parse_sim_script(std::string_view text, std::string_view file_name) {
    SimScriptResult result;
    const auto fail = [&](const Token& token, std::string message) {
        result.error = SimScriptError{std::string(file_name), token.line, std::string(token.text),
                                      std::move(message)};
        return result;
    };

    SimScript script;
    const std::vector<Token> tokens = split_into_tokens(text);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        const std::string_view word = token.text;
        if (word.starts_with(kFirmwarePrefix)) {
            const std::string_view setting = word.substr(kFirmwarePrefix.size());
            if (setting != "ok" && setting != "fail") {
                return fail(token, "unknown token " + quoted(word) +
                                       " (firmware:ok or firmware:fail expected)");
            }
            // The position is checked after the spelling, so a misspelt setting is reported as
            // unknown wherever it stands.
            if (i != 0) {
                return fail(token, quoted(word) + " must be the first token");
            }
            script.firmware = setting == "ok" ? SimScript::Firmware::ok : SimScript::Firmware::fail;
        } else if (word == "fail") {
            script.answers.push_back({SimScriptAnswer::Kind::fail, 0});
        } else if (word == "loop") {
            if (i + 1 != tokens.size()) {
                return fail(token, quoted(word) + " must be the last token");
            }
            if (script.answers.empty()) {
                return fail(token, quoted(word) + " has no answers before it to repeat");
            }
            script.loops = true;
        } else if (const std::string_view digits = without_hex_prefix(word);
                   all_hex_digits(digits)) {
            // Digits are counted without the prefix, leading zeros included: "0x1F40" passes,
            // while "0x01F40" has five and is refused.
            if (digits.size() > kMaxWordDigits) {
                return fail(token, quoted(word) + " has more than four hex digits");
            }
            unsigned value = 0;
            for (const char c : digits) {
                value = value * 16 + static_cast<unsigned>(hex_digit_value(c));
            }
            script.answers.push_back(
                {SimScriptAnswer::Kind::word, static_cast<std::uint16_t>(value)});
        } else {
            return fail(token, "unknown token " + quoted(word));
        }
    }
    // A text without answers is accepted, be it empty, only comments or just "firmware:ok";
    // answer_for_request then returns none.
    result.script = std::move(script);
    return result;
}

}  // namespace ombrax
