#include "log_file_slot.h"

bool append_record(LogFileSlot& slot, const std::filesystem::path& path, std::string_view record) {
    if (!slot.open_for_append(path)) {
        return false;
    }
    const bool written = slot.write_record(record);
    const bool closed = slot.close();
    return written && closed;
}
