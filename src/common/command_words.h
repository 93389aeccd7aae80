#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrax {

// A command line the user wrote (`--on-alarm "notify-send 'Too warm'"`) split into its words as
// a shell splits them, and never given to a shell: blanks part the words; single quotes keep
// everything up to the next as it is; double quotes keep blanks and single quotes, a backslash
// in them escaping only a double quote or a backslash. Outside quotes a backslash escapes the
// character after it; with `backslash_paths` (Windows, where backslashes part a path's
// folders) only a quote or a blank, and before anything else it is kept as it is.
// No variable, wildcard or other expansion: what is written is what runs.
struct CommandWords {
    std::vector<std::string> words;
    std::string error;  // "a quote (\") is not closed"; empty when the line was read
};
CommandWords command_words(std::string_view line, bool backslash_paths);

}  // namespace ombrax
