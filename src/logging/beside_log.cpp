/*
 * Names a log's companion file, loads it whole and walks its lines; parsing a record is left to
 * the `take` callback, so nothing here knows a record's layout.
 */
#include "logging/beside_log.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "logging/log_fields.h"

namespace ombrax {

std::filesystem::path beside_log(const std::filesystem::path& log, std::string_view ending) {
    std::filesystem::path beside = log;
    // Only the last extension goes: "day.1.xls" with ".events.csv" gives "day.1.events.csv".
    beside.replace_extension();
    beside += std::string(ending);
    return beside;
}

std::string read_beside_lines(std::string_view text, std::string_view header,
                              std::string_view file_kind, std::string_view record_kind,
                              const std::function<bool(std::string_view line)>& take) {
    log_fields::LineReader lines(text);
    std::string_view line;
    std::size_t number = 0;
    std::string error;
    while (lines.next(line)) {
        ++number;
        if (number == 1) {
            if (std::string(line) + "\r\n" != header) {
                return "line 1 is not the header of " + std::string(file_kind);
            }
            continue;
        }
        // `take` runs before `error` is tested, so lines after the first bad one are still read.
        if (!line.empty() && !take(line) && error.empty()) {
            error = "line " + std::to_string(number) + " is not " + std::string(record_kind) +
                    ": " + std::string(line.substr(0, 60));
        }
    }
    return error;
}

std::optional<std::string> beside_bytes(const std::filesystem::path& path, std::string& error) {
    std::error_code failure;
    if (!std::filesystem::exists(path, failure)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file sets the fail bit on `bytes`, not on `in`, so it gives an empty string and no
    // error.
    if (!in) {
        error = "cannot read " + path_text(path);
        return std::nullopt;
    }
    return bytes.str();
}

}  // namespace ombrax
