/*
 * Keeps the table of log formats and finds a row in it by format value, by name, by a file name's
 * ending or by a file's first bytes. A caller then works through the row's function pointers to
 * write a header, a start mark or an entry, or to make the parser that reads entries back. The
 * table has static storage, so the references and pointers handed out stay valid while the program
 * runs. Apart from the table stands the fallback that reads a block of text through a parser's own
 * parse(), line by line.
 */
#include "logging/log_format.h"

#include <algorithm>
#include <array>

#include "common/file_names.h"
#include "logging/csv_log_records.h"
#include "logging/log_entry_store.h"
#include "logging/log_fields.h"
#include "logging/log_records.h"

namespace ombrax {

bool LogEntryParser::store_text(std::string_view text, std::size_t first_number,
                                LogEntryStore& store, std::size_t& lines, std::string& error,
                                Workers& workers) {
    (void)workers;  // line by line, on this thread
    lines = 0;
    std::vector<ReadEntry> entries;  // a line's
    log_fields::LineReader reader(text);
    std::string_view line;
    while (reader.next(line)) {
        entries.clear();
        const bool read = parse(line, first_number + lines, entries, error);
        // Stored before the result is looked at, so entries that parse() appended ahead of an
        // error are kept.
        for (const ReadEntry& entry : entries) {
            store.append(entry);
        }
        // The failing line is not counted, so the caller finds its number as first_number + lines.
        if (!read) {
            return false;
        }
        ++lines;
    }
    return true;
}

namespace {

// The first line of a file's start, without its line end (CR LF, or LF).
std::string_view first_line_of(std::string_view start) {
    // Without an LF, find() gives npos and substr() takes the whole start as the line. "a\r\nb" is
    // cut to "a\r" here and to "a" below.
    std::string_view line = start.substr(0, start.find('\n'));
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line;
}

// The values are positional and must follow the order of the members of LogFormatDescription. The
// lambdas capture nothing, which is what lets them convert to plain function pointers. Row order
// is also the order in which the lookups below try the formats.
const std::array<LogFormatDescription, 2> kFormats{{
    {
        LogFormat::xls,
        "xls",
        ".xls",
        "a tab-separated log",
        " of the window program",
        false,
        false,
        [](bool /*summaries*/, const LogScale& scale) { return log_records::header_line(scale); },
        [](std::optional<std::uintmax_t> file_length, bool /*summaries*/, const LogScale& scale) {
            return log_records::start_mark(file_length, scale);
        },
        [](const LogEntry& entry) {
            // Only the time of day goes into the row, which is why make_parser needs the date of
            // each run to read it back.
            return log_records::entry_line(entry.time.time_of_day(), entry.temperature);
        },
        [](std::string_view line) -> std::optional<LogHeader> {
            if (std::optional<LogScale> scale = log_records::scale_of_header(line)) {
                return LogHeader{std::move(*scale), false};
            }
            return std::nullopt;
        },
        [](std::string_view start) {
            // A log that was begun again on a file emptied by hand starts with a restart.
            return log_records::scale_of_header(first_line_of(start)).has_value() ||
                   start.starts_with(log_records::kRestartMarker);
        },
        [](const std::vector<std::string>& run_dates, const ZoneRules* zone,
           const LogScale& scale) { return log_records::entry_parser(run_dates, zone, scale); },
    },
    {
        LogFormat::csv,
        "csv",
        ".csv",
        "a CSV log",
        "",
        true,
        true,
        &csv_log_records::header_line,
        [](std::optional<std::uintmax_t> file_length, bool summaries, const LogScale& scale) {
            return csv_log_records::start_mark(file_length, summaries, scale);
        },
        [](const LogEntry& entry) {
            return csv_log_records::entry_line(entry.time, entry.temperature, entry.word,
                                               entry.run_start, entry.summary, entry.calibration);
        },
        &csv_log_records::header_of,
        [](std::string_view start) {
            // Only a header counts here; there is no second way to begin as in the tab-separated
            // row.
            return csv_log_records::header_of(first_line_of(start)).has_value();
        },
        [](const std::vector<std::string>& run_dates, const ZoneRules* zone,
           const LogScale& scale) { return csv_log_records::entry_parser(run_dates, zone, scale); },
    },
}};

}  // namespace

std::span<const LogFormatDescription> log_formats() {
    return kFormats;
}

// Every value of LogFormat needs a row in kFormats: the search result is dereferenced without a
// test for the end.
const LogFormatDescription& description_of(LogFormat format) {
    return *std::find_if(kFormats.begin(), kFormats.end(),
                         [format](const LogFormatDescription& d) { return d.format == format; });
}

const LogFormatDescription* log_format_named(std::string_view name) {
    for (const LogFormatDescription& description : kFormats) {
        if (description.name == name) {
            return &description;
        }
    }
    return nullptr;
}

const LogFormatDescription* log_format_of_name(std::string_view file_name) {
    for (const LogFormatDescription& description : kFormats) {
        if (ends_in_any_case(file_name, description.ending)) {
            return &description;
        }
    }
    return nullptr;
}

// The first row whose begins() accepts the start wins, so two formats must not accept the same
// first line.
std::optional<LogFormat> log_format_of_start(std::string_view start) {
    for (const LogFormatDescription& description : kFormats) {
        if (description.begins(start)) {
            return description.format;
        }
    }
    return std::nullopt;
}

}  // namespace ombrax
