#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/path_text.h"

namespace ombrax {

// Files kept beside a log and never in it (its notes, its alarm events): CSV under a header of
// their own, named after the log with their own ending in place of its ("run.csv" →
// "run.notes.csv").
std::filesystem::path beside_log(const std::filesystem::path& log, std::string_view ending);

// The lines of such a file after its header (`header`, with its line end), each that is not empty
// given to `take`, which says whether it was a record. The error, or empty: the first line that
// is none is named ("line 3 is not a note: ..."), and the others are still read.
std::string read_beside_lines(std::string_view text, std::string_view header,
                              std::string_view file_kind, std::string_view record_kind,
                              const std::function<bool(std::string_view line)>& take);

// The bytes of the file at `path`; none, with no error, when there is no such file, and none
// with the error when it cannot be read.
std::optional<std::string> beside_bytes(const std::filesystem::path& path, std::string& error);

// The records `read` finds in the file at `path` (a type with an `error`), its errors named by
// the file's name; nothing, and no error, when there is no such file.
template <typename Records>
Records load_beside(const std::filesystem::path& path, Records (*read)(std::string_view text)) {
    Records records;
    const std::optional<std::string> bytes = beside_bytes(path, records.error);
    if (!bytes) {
        return records;
    }
    records = read(*bytes);
    if (!records.error.empty()) {
        records.error = path_text(path.filename()) + ": " + records.error;
    }
    return records;
}

}  // namespace ombrax
