/*
 * Copies part of a log in two passes: the first reads the part and notes which file lines its
 * entries stand on, the second goes through the raw file and writes those lines out byte for byte.
 * The output grows in a ".partial" file beside the target and takes the target's name only once
 * complete.
 */
#include "review/log_part_copy.h"

#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "common/path_text.h"
#include "logging/log_records.h"

namespace ombrax {

namespace {

struct CopiedLine {
    std::size_t line = 0;
    std::size_t run = 0;
};

}  // namespace

std::string copy_log_part(const LogPartReading& reading, const std::filesystem::path& to) {
    std::error_code same_failure;
    // With an error code, a target that does not exist yet counts as a different file instead of
    // throwing.
    if (std::filesystem::equivalent(reading.log, to, same_failure)) {
        return "cannot write " + path_text(to) + " over the log it is taken from";
    }
    std::vector<CopiedLine> lines;
    std::optional<LogFormat> format;
    std::string error = read_log_part(
        reading,
        [&lines](const ReadEntry& entry) {
            // A tab log's line may hold more than one entry (a row, then a restart).
            if (lines.empty() || lines.back().line != entry.line) {
                lines.push_back({entry.line, entry.run});
            }
        },
        format);
    if (!error.empty()) {
        return error;
    }
    std::ifstream in(reading.log, std::ios::binary);
    std::filesystem::path partial = to;
    partial += ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!in || !out) {
        return "cannot write " + path_text(to);
    }
    std::string line;
    std::size_t number = 0;
    std::size_t next = 0;
    while (next < lines.size() && std::getline(in, line)) {
        ++number;
        if (number == 1) {
            out << line << '\n';  // the header, with its CR
            continue;
        }
        // Both sides ascend, so one index is enough; a noted line that never turns up leaves
        // `next` short of the end, which is reported below.
        if (number != lines[next].line) {
            continue;
        }
        if (format == LogFormat::xls && next > 0 && lines[next].run != lines[next - 1].run) {
            out << log_records::kRestartMarker;
        }
        out << line << '\n';
        ++next;
    }
    // Closed before the check, so that a failure in flushing the last buffered bytes shows in
    // `out`.
    out.close();
    std::error_code failure;
    if (!out || next < lines.size()) {
        std::filesystem::remove(partial, failure);
        return "cannot write " + path_text(to) + (next < lines.size() ? ": the log changed" : "");
    }
    std::filesystem::rename(partial, to, failure);
    if (failure) {
        std::filesystem::remove(partial, failure);
        return "cannot write " + path_text(to) + ": " + failure.message();
    }
    return {};
}

}  // namespace ombrax
