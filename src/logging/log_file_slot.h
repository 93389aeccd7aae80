#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace ombrax {

// The one file slot through which every log record goes: the log file is opened for appending
// (created when missing), gets one record, and is closed again, so it is never held open
// between records and at most one log file is open at any moment. Each platform has its own.
class LogFileSlot {
  public:
    virtual ~LogFileSlot() = default;

    // The length in bytes of the file at `path`; none when it (or its folder) does not exist or
    // cannot be examined.
    virtual std::optional<std::uintmax_t> file_length(const std::filesystem::path& path) const = 0;

    // The length in bytes of the file open in the slot; none when the slot is closed or the
    // system cannot tell. Asked of the open file, so that the path is not looked up again.
    virtual std::optional<std::uintmax_t> open_file_length() const = 0;

    // Opens `path` for appending with write access, creating a missing file. False when it
    // cannot be opened; the slot stays closed then. Refused while the slot is open.
    virtual bool open_for_append(const std::filesystem::path& path) = 0;

    // Appends the whole record or nothing: when the file cannot take all of it (disk full,
    // file-size limit, an I/O error), whatever part got in is cut off again and false is
    // returned. False too when the slot is not open.
    virtual bool write_record(std::string_view record) = 0;

    // Closes the file; false when closing reported an error (the slot is closed all the same).
    // A record written since opening is then cut off again, where the file still ends with it:
    // the record counts as not written.
    // Closing a closed slot does nothing and succeeds.
    virtual bool close() = 0;

    virtual bool is_open() const = 0;

    // Why the last step that failed failed (the system's own error), or nothing when the slot
    // cannot tell (a write that the system took only in part names its cause too).
    virtual std::error_code last_error() const { return {}; }
};

// One record: open, write, close. The slot is closed afterwards whatever failed; true when all
// three steps succeeded.
bool append_record(LogFileSlot& slot, const std::filesystem::path& path, std::string_view record);

enum class EntryResult {
    written,
    written_anew,  // the file had gone or been emptied (moved away, rotated): header first
    failed,
};

// One log entry, the same in the window and on the command line: the file is opened for
// appending, `read_entry_line` reads the sensor and makes the entry's line, the whole line is
// written and the file closed again, so that it is never held open between entries. A file
// that has gone or been emptied since the last entry gets `header` first, in the same write.
// The slot is closed afterwards whatever failed, also when a failed read unwinds through it.
// When the file cannot be opened, the sensor is not read.
EntryResult append_entry(LogFileSlot& slot, const std::filesystem::path& path,
                         std::string_view header,
                         const std::function<std::string()>& read_entry_line);

// The slot of this platform.
std::unique_ptr<LogFileSlot> make_log_file_slot();

}  // namespace ombrax
