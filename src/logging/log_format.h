#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/local_time.h"

namespace ombrax {

// The formats of a log file: the window program's tab-separated text under an ".xls" name
// (log_records), and the CSV of ombrax-cli (csv_log_records).
enum class LogFormat { xls, csv };

// One entry as a format writes it.
struct LogEntry {
    LocalTime time;         // the entry's stamp
    float temperature = 0;  // as the window shows it, rounded to three decimals
    std::uint16_t word = 0;
    LocalTime run_start;  // when the run of entries began
};

// What a log format is, said once; every part of the program that names, writes or recognises a
// log takes it from here (reading one back: LogReader). Adding a format is a file of its records,
// its description, and one line of log_formats().
struct LogFormatDescription {
    LogFormat format;
    std::string_view name;       // as --format takes it: "xls"
    std::string_view ending;     // of a file's name, in any case: ".xls"
    std::string_view described;  // in messages: "a tab-separated log of the window program"
    std::string_view header;     // the first line of a new file
    // Whether each entry's stamp must differ from the last one's (its times count milliseconds,
    // and a reader tells entries apart by them).
    bool distinct_stamps = false;
    // What marks the start of a run in a file of that length (empty: nothing): a new file gets
    // its header, an existing one the restart record or nothing.
    std::string_view (*start_mark)(std::optional<std::uintmax_t> file_length);
    std::string (*entry_line)(const LogEntry& entry);
    // True when a file that begins with `start` is a log of this format.
    bool (*begins)(std::string_view start);
};

// Every format, in the order the help names them.
std::span<const LogFormatDescription> log_formats();

const LogFormatDescription& description_of(LogFormat format);

// The format --format names ("xls", "csv"); none for another word.
const LogFormatDescription* log_format_named(std::string_view name);

// The format a file's name ends in; none for another ending.
const LogFormatDescription* log_format_of_name(std::string_view file_name);

// The format of a file that begins with `start`; none for another file.
std::optional<LogFormat> log_format_of_start(std::string_view start);

}  // namespace ombrax
