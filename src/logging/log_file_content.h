#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace ombrax {

// What an existing file chosen as a log holds, judged from its first bytes. Logs are appended to
// text files only: appending to a spreadsheet workbook (the name invites picking one) would
// change the user's workbook and leave the log where no spreadsheet shows it.
enum class LogFileContent {
    text,      // a log, or other text: appended to
    workbook,  // a compound-file (.xls) or zip (.xlsx, .ods) container
    binary,    // other data holding a NUL byte
};

namespace log_file_content {

// How many first bytes the judgement looks at.
inline constexpr std::size_t kHeadBytes = 4096;

// The judgement on a file's first bytes (at most kHeadBytes of them count).
LogFileContent classify(std::string_view head);

// The judgement on the file at `path`; `text` when it is missing, empty or cannot be read, so
// that the log goes on as for any file it can append to (a file it cannot write is reported
// when the first entry is due).
LogFileContent of_file(const std::filesystem::path& path);

}  // namespace log_file_content

}  // namespace ombrax
