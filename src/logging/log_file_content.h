#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "logging/log_format.h"

namespace ombrax {

// What an existing file chosen as a log holds, judged from all of its bytes. Logs are appended
// to text files only: appending to a spreadsheet workbook (the name invites picking one) would
// change the user's workbook and leave the log where no spreadsheet shows it, and appending to
// other data would spoil it.
enum class LogFileContent {
    text,      // a log, or other text: appended to
    workbook,  // a compound-file (.xls) or zip (.xlsx, .ods) container
    binary,    // other data: a PDF, or a byte that no Windows-1252 text holds (NUL, controls)
};

// A file as logging finds it before it appends.
struct LogFileInspection {
    LogFileContent content = LogFileContent::text;
    std::uintmax_t length = 0;  // 0 also when the file is missing
    // The log of this program's that the file begins as (its header or a restart record first).
    std::optional<LogFormat> format;
    // It begins with its format's summary header: its entries sum up intervals.
    bool summaries = false;
    // What its header says (none: it begins otherwise).
    std::optional<LogHeader> says;
    // False when the last line has no line end: the next record would continue it.
    bool ends_with_line_end = true;
};

namespace log_file_content {

// The judgement on a file's bytes. `content` may come in pieces: feed them in order.
class Scanner {
  public:
    void feed(std::string_view bytes);
    LogFileContent content() const;
    // The first bytes seen, at most kStartBytes of them.
    std::string_view start() const { return {start_, start_length_}; }
    static constexpr std::size_t kStartBytes = kLogStartBytes;

  private:
    char start_[kStartBytes] = {};
    std::size_t start_length_ = 0;
    bool foreign_byte_ = false;
};

// The judgement on the whole of `bytes`.
LogFileContent classify(std::string_view bytes);

// The file at `path` read through once. A missing file, a folder or one that cannot be read is
// `text` of length 0 (the log goes on as for any file it may append to; a file it cannot write
// is reported when the first record is written).
LogFileInspection inspect(const std::filesystem::path& path);

// inspect(path).content.
LogFileContent of_file(const std::filesystem::path& path);

}  // namespace log_file_content

}  // namespace ombrax
