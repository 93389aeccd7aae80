/*
 * Turns command-line text into checked values. A validator returns an empty string to accept the
 * text or a message to refuse it, and may rewrite the text for the validators after it. Times rely
 * on this: add_seconds turns units into plain seconds before it checks the range, and add_interval
 * adds a stricter check to the option it gets back. log_format_of is no validator: it works on the
 * file name and the asked format together and throws ValidationError itself.
 */
#include "cli/option_kinds.h"

#include <filesystem>
#include <map>

#include "common/path_text.h"

namespace ombrax {

namespace {

const std::map<std::string, double>& time_units() {
    static const std::map<std::string, double> units{
        {"ms", 0.001}, {"s", 1.0}, {"m", 60.0}, {"h", 3600.0}, {"d", 86400.0}};
    return units;
}

}  // namespace

CLI::Validator quiet(CLI::Validator validator) {
    validator.description("");
    return validator;
}

CLI::Validator existing_file() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::error_code error;
            // With an error_code a failed lookup does not throw, so a missing path ends in the
            // message below. Links are followed: a link to a folder counts as a folder.
            const std::filesystem::file_status status =
                std::filesystem::status(path_of_text(text), error);
            if (!std::filesystem::exists(status)) {
                return "File does not exist: " + text;
            }
            if (std::filesystem::is_directory(status)) {
                return "File is actually a directory: " + text;
            }
            return {};
        },
        "");
}

CLI::Validator existing_path() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::error_code error;
            return std::filesystem::exists(path_of_text(text), error)
                       ? std::string()
                       : "File or folder does not exist: " + text;
        },
        "");
}

CLI::Validator one_of(std::vector<std::string> names) {
    return quiet(CLI::IsMember(std::move(names)));
}

CLI::Validator whole_number_from(std::int64_t least) {
    return CLI::Validator(
        [least](std::string& text) {
            std::int64_t value = 0;
            // The value is compared only after a successful cast: with least 1, "abc" and "0" are
            // refused and "1" passes.
            if (!CLI::detail::lexical_cast(text, value) || value < least) {
                return "must be a whole number of " + std::to_string(least) + " or more";
            }
            return std::string();
        },
        "");
}

CLI::Option* add_seconds(CLI::App& command, const std::string& name, double& value,
                         const std::string& help, double max) {
    // The transform has to run before the check: "10m" becomes 600, and the check then sees
    // seconds. A bare number is taken as seconds; "10M" is refused, as units are case-sensitive.
    return command.add_option(name, value, help)
        ->transform(
            quiet(CLI::AsNumberWithUnit(time_units(), CLI::AsNumberWithUnit::CASE_SENSITIVE)))
        ->check(CLI::Validator(
            [max](std::string& text) {
                double seconds = -1;
                // The negated range also refuses NaN, for which both comparisons are false.
                if (!CLI::detail::lexical_cast(text, seconds) ||
                    !(seconds >= 0 && seconds <= max)) {
                    return "must be a time from 0 to " + std::to_string(static_cast<long>(max)) +
                           " seconds";
                }
                return std::string();
            },
            ""))
        ->type_name("TIME");
}

CLI::Option* add_interval(CLI::App& command, const std::string& name, double& value,
                          const std::string& help) {
    return add_seconds(command, name, value, help, kMaxDelaySeconds)
        ->check(CLI::Validator(
            [](std::string& text) {
                // The cast's result can be ignored, since add_seconds' check runs first and
                // refuses what is no number. 0.5ms arrives as 0.0005 and is refused; 0 and 1ms
                // pass.
                double seconds = 0;
                CLI::detail::lexical_cast(text, seconds);
                if (seconds > 0 && seconds < kShortestInterval) {
                    return std::string("must be 0 or at least 1ms: the stamps count milliseconds");
                }
                return std::string();
            },
            ""));
}

LogFormat log_format_of(const std::string& file, const std::string& asked) {
    if (file.empty()) {
        throw CLI::ValidationError("FILE", "the log file's name is empty");
    }
    if (file == "-") {
        throw CLI::ValidationError(
            "FILE", "a log goes to a file; for readings on standard output use 'ombrax-cli watch'");
    }
    // A format found by its asked name wins over the file name's ending; an empty or unknown one
    // falls through to the ending.
    if (const LogFormatDescription* named = log_format_named(asked)) {
        return named->format;
    }
    if (const LogFormatDescription* ending = log_format_of_name(file)) {
        return ending->format;
    }
    std::string choices;
    for (const LogFormatDescription& format : log_formats()) {
        choices += (choices.empty() ? "--format " : " or --format ") + std::string(format.name);
    }
    throw CLI::ValidationError(
        "--format", "cannot tell the format from the name " + file + ": give " + choices);
}

CLI::Validator one_of_the_log_formats() {
    std::vector<std::string> names;
    for (const LogFormatDescription& format : log_formats()) {
        names.emplace_back(format.name);
    }
    return one_of(std::move(names));
}

// Rounds to the nearest nanosecond, where duration_cast would cut off. The count must fit 64 bits:
// kMaxDurationSeconds, 316224000 s, gives about 3.2e17 of the possible 9.2e18.
std::chrono::nanoseconds nanoseconds_of(double seconds) {
    return std::chrono::round<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace ombrax
