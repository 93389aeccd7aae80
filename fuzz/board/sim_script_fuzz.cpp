// The simulated board's script reader takes any bytes: either a script that reads back the
// same when written out again, or one error naming a token of the file on one of its lines.
#include <algorithm>
#include <cstdio>
#include <string>

#include "board/sim_script.h"
#include "fuzz/fuzz_check.h"

using namespace ombrax;

namespace {

// Builds the text in a fixed order: firmware line, answers, then the loop line. Usual firmware
// adds no line, so a script with nothing set becomes an empty text.
std::string written_out(const SimScript& script) {
    std::string text;
    if (script.firmware != SimScript::Firmware::as_usual) {
        text += script.firmware == SimScript::Firmware::ok ? "firmware:ok\n" : "firmware:fail\n";
    }
    for (const auto& answer : script.answers) {
        if (answer.kind == SimScriptAnswer::Kind::fail) {
            text += "fail\n";
        } else {
            // Pads to four digits, so 0x1A becomes "0x001A"; even eight digits with prefix,
            // newline and terminator need only 12 of the 16 chars.
            char word[16];
            std::snprintf(word, sizeof word, "0x%04X\n", unsigned{answer.word});
            text += word;
        }
    }
    if (script.loops) {
        text += "loop\n";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_text(data, size);
    const SimScriptResult result = parse_sim_script(text, "fuzz.txt");
    if (!result.ok()) {
        FUZZ_CHECK(result.error.has_value());
        const auto& error = *result.error;
        const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        FUZZ_CHECK(error.line >= 1 && error.line <= lines);
        // The emptiness test must stand beside the search, because find locates an empty token in
        // any text.
        FUZZ_CHECK(!error.token.empty() && text.find(error.token) != std::string_view::npos);
        const std::string described = error.describe();
        FUZZ_CHECK(described.starts_with("fuzz.txt:"));
        FUZZ_CHECK(std::none_of(described.begin(), described.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
        return 0;
    }
    const SimScript& script = *result.script;
    FUZZ_CHECK(!script.loops || !script.answers.empty());
    // A script with answers must have one for every request number, even past its end without a
    // loop; SIZE_MAX probes index overflow.
    for (const std::size_t request : {std::size_t{0}, std::size_t{1}, script.answers.size(),
                                      script.answers.size() + 1, SIZE_MAX}) {
        FUZZ_CHECK(script.answer_for_request(request).has_value() == !script.answers.empty());
    }
    // Compares parsed fields rather than texts, since the input may spell the same script
    // differently.
    const SimScriptResult again = parse_sim_script(written_out(script), "again.txt");
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.script->firmware == script.firmware);
    FUZZ_CHECK(again.script->answers == script.answers);
    FUZZ_CHECK(again.script->loops == script.loops);
    return 0;
}
