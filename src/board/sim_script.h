#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrax {

// One scripted answer to a read request: a register word, or a failed request.
struct SimScriptAnswer {
    enum class Kind { word, fail };

    Kind kind = Kind::word;
    std::uint16_t word = 0;

    friend bool operator==(const SimScriptAnswer&, const SimScriptAnswer&) = default;
};

// What a simulated-board script says. Text form, tokens separated by white space, "#" starting a
// comment to the end of the line:
//   [firmware:ok | firmware:fail]  answer...  [loop]
// An answer is a hexadecimal word of one to four digits (optionally "0x", any case) or "fail".
struct SimScript {
    enum class Firmware { as_usual, ok, fail };

    Firmware firmware = Firmware::as_usual;
    std::vector<SimScriptAnswer> answers;
    bool loops = false;

    // The answer to the request with this 0-based number; none when the script has no answers.
    // Without "loop", the last answer repeats for ever.
    std::optional<SimScriptAnswer> answer_for_request(std::size_t request_number) const;
};

// Why a script was refused, naming the file, the 1-based line and the offending token.
struct SimScriptError {
    std::string file_name;
    std::size_t line = 0;
    std::string token;
    std::string message;

    // "file:line: message", one line.
    std::string describe() const;
};

struct SimScriptResult {
    std::optional<SimScript> script;
    std::optional<SimScriptError> error;

    bool ok() const { return script.has_value(); }
};

// Parses a script's text; the file name is used only to name the file in an error.
SimScriptResult parse_sim_script(std::string_view text, std::string_view file_name);

}  // namespace ombrax
