/*
 * Binds two command-line options to this object's strings, refuses bad text while the command line
 * is read, and turns the strings into rules and command words afterwards. The object must outlive
 * the parse, which writes into it. Call check before options: it holds the rules that span more
 * than one value.
 */
#include "cli/alarm_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "common/command_words.h"

namespace ombrax {

namespace {

#ifdef _WIN32
constexpr bool kBackslashPaths = true;
#else
constexpr bool kBackslashPaths = false;
#endif

}  // namespace

void AlarmOptionsDeclared::add_to(CLI::App& command) {
    command
        .add_option("--alarm", rules_,
                    "An alarm, told when it trips and clears: 'above T', 'below T' or 'outside "
                    "LOW..HIGH' (°C), each with 'for TIME' if the condition must hold that long, "
                    "or 'silent for TIME' (no good reading); TIME as 10s, 5min, 2h; repeatable")
        ->type_name("RULE")
        ->check(CLI::Validator(
            [](std::string& text) {
                std::string error;
                // An empty string accepts the value; other text becomes the usage error.
                return AlarmRule::parse(text, error) ? std::string() : error;
            },
            ""));
    command
        .add_option("--on-alarm", on_alarm_,
                    "Run this command at each trip and clear (never through a shell; its "
                    "environment has OMBRAX_ALARM, OMBRAX_EVENT, OMBRAX_TIME, "
                    "OMBRAX_TEMPERATURE_C and OMBRAX_BOARD)")
        ->type_name("COMMAND")
        ->check(CLI::Validator(
            [](std::string& text) { return command_words(text, kBackslashPaths).error; }, ""));
}

void AlarmOptionsDeclared::check() const {
    if (!on_alarm_.empty() && rules_.empty()) {
        throw CLI::ValidationError("--on-alarm", "needs an --alarm to run for");
    }
    // An alarm is known by its rule (its series, its topic, its lines in the events file).
    std::vector<std::string> seen;
    for (const std::string& text : rules_) {
        std::string error;
        // Dereferenced without a test because the validator has already refused text that does not
        // parse. Comparing the parsed rule's own text, not the typed one, makes two spellings of
        // the same rule count as a duplicate.
        const std::string rule = AlarmRule::parse(text, error)->text();
        if (std::find(seen.begin(), seen.end(), rule) != seen.end()) {
            throw CLI::ValidationError("--alarm", "'" + rule + "' is given twice");
        }
        seen.push_back(rule);
    }
}

AlarmOptions AlarmOptionsDeclared::options() const {
    AlarmOptions options;
    for (const std::string& text : rules_) {
        std::string error;
        options.rules.push_back(*AlarmRule::parse(text, error));
    }
    if (!on_alarm_.empty()) {
        // Split with the same backslash setting as in the validator, so the words are those that
        // were checked.
        options.on_alarm = command_words(on_alarm_, kBackslashPaths).words;
    }
    return options;
}

}  // namespace ombrax
