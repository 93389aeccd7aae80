// The checks of a format's reader fed any lines, one by one: what it reads holds together.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/logging/log_text_input.h"
#include "logging/log_line_reader.h"

namespace ombrax::fuzz_logs {

// Each line's entries name that line and a run already begun; temperatures are numbers; an
// error names the line it stopped at, and nothing is read after it; the end adds up or says why.
inline void check_lines(const LogText& log) {
    const ChangingZone zone;
    LogLineReader reader(log.run_dates, log.with_zone ? &zone : nullptr);
    std::vector<ReadEntry> entries;
    std::string_view rest = log.text;
    bool read = true;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        entries.clear();
        const bool was_read = read;
        read = reader.line(line, entries);
        FUZZ_CHECK(was_read || (!read && entries.empty()));
        for (const ReadEntry& entry : entries) {
            FUZZ_CHECK(entry.line == 0 || entry.line == reader.lines());
            FUZZ_CHECK(entry.run < std::max<std::size_t>(1, reader.runs()));
            FUZZ_CHECK(!std::isnan(entry.temperature));
        }
        if (!read && was_read) {
            FUZZ_CHECK(!reader.error().empty());
            FUZZ_CHECK(reader.error().find("line " + std::to_string(reader.lines())) !=
                           std::string::npos ||
                       reader.error().find("--date") != std::string::npos);
        }
    }
    const bool finished = reader.finish();
    FUZZ_CHECK(finished || !reader.error().empty());
    (void)reader.take_warnings();
}

}  // namespace ombrax::fuzz_logs
