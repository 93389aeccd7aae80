#pragma once

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logging/log_format.h"

namespace ombrax {

// The kinds of values the commands' options take, each checked in one place, with the rule said
// by the option's own help text (CLI11's own descriptions of a rule are left out).

// The shortest interval between entries but 0: the stamps count milliseconds.
inline constexpr double kShortestInterval = 0.001;
// Longest delay between entries, and longest run: the monotonic schedule counts nanoseconds.
inline constexpr double kMaxDelaySeconds = 7 * 86400.0;
inline constexpr double kMaxDurationSeconds = 10 * 366 * 86400.0;

// A check whose rule the option's own help text already states.
CLI::Validator quiet(CLI::Validator validator);

// A file that exists and is no folder, found by its name in UTF-8 (CLI11's ExistingFile reads it
// in the ANSI code page on Windows, which loses most letters), with CLI11's own words.
CLI::Validator existing_file();
// A file or a folder that exists.
CLI::Validator existing_path();

// One of these words.
CLI::Validator one_of(std::vector<std::string> names);

// A whole number of at least `least`; CLI11's own range checks print the type's whole range.
CLI::Validator whole_number_from(std::int64_t least);

// A time: seconds, or a number with a unit (250ms, 30s, 10m, 12h, 7d), from 0 to `max`.
CLI::Option* add_seconds(CLI::App& command, const std::string& name, double& value,
                         const std::string& help, double max);

// A time between entries: 0 (as fast as the board answers), or one the stamps can tell apart.
CLI::Option* add_interval(CLI::App& command, const std::string& name, double& value,
                          const std::string& help);

// A log file's name, and the format of the log: as asked (`asked`, a format's name; empty: none
// asked), or else from the name's ending. Names that cannot be a log are refused here, before
// the board is touched.
LogFormat log_format_of(const std::string& file, const std::string& asked);

// The names --format takes ("xls", "csv").
CLI::Validator one_of_the_log_formats();

// Seconds as the schedules count them.
std::chrono::nanoseconds nanoseconds_of(double seconds);

}  // namespace ombrax
