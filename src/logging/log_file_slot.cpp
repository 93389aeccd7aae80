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

bool append_entry(LogFileSlot& slot, const std::filesystem::path& path,
                  const std::function<std::string()>& read_entry_line) {
    if (!slot.open_for_append(path)) {
        return false;
    }
    const CloseOnUnwind closer(slot);
    const bool written = slot.write_record(read_entry_line());
    const bool closed = slot.close();
    return written && closed;
}

}  // namespace ombrax
