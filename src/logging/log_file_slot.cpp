/*
 * Puts one record at a time into a log file through a slot that is open only while the call runs.
 * Both functions give up when the open fails, and report success only if the write and the close
 * both succeed.
 */
#include "logging/log_file_slot.h"

namespace ombrax {

namespace {

// Closes the slot when a failed sensor read unwinds through an entry being written, so that no
// handle is left behind.
class CloseOnUnwind {
  public:
    explicit CloseOnUnwind(LogFileSlot& slot) : slot_(slot) {}
    ~CloseOnUnwind() { slot_.close(); }
    CloseOnUnwind(const CloseOnUnwind&) = delete;
    CloseOnUnwind& operator=(const CloseOnUnwind&) = delete;

  private:
    LogFileSlot& slot_;
};

}  // namespace

bool append_record(LogFileSlot& slot, const std::filesystem::path& path, std::string_view record) {
    if (!slot.open_for_append(path)) {
        return false;
    }
    const bool written = slot.write_record(record);
    const bool closed = slot.close();
    return written && closed;
}

EntryResult append_entry(LogFileSlot& slot, const std::filesystem::path& path,
                         std::string_view header,
                         const std::function<std::string()>& read_entry_line) {
    if (!slot.open_for_append(path)) {
        return EntryResult::failed;
    }
    // Made only once the slot is open. If read_entry_line throws, its destructor closes the file;
    // otherwise the explicit close below has come first and the second close does nothing.
    const CloseOnUnwind closer(slot);
    // Must be asked before the write. An unknown length counts as 0.
    const bool anew = slot.open_file_length().value_or(0) == 0;
    const std::string line = read_entry_line();
    const bool written =
        anew ? slot.write_record(std::string(header) + line) : slot.write_record(line);
    const bool closed = slot.close();
    if (!written || !closed) {
        return EntryResult::failed;
    }
    return anew ? EntryResult::written_anew : EntryResult::written;
}

}  // namespace ombrax
