#pragma once

#include "log_file_slot.h"

// The log file slot on Windows: CreateFileW (opening always, sharing reads), one WriteFile at
// the end of the file per record, CloseHandle. A record that gets in only in part is cut off
// again with SetEndOfFile.
class Win32LogFileSlot final : public LogFileSlot {
  public:
    Win32LogFileSlot() = default;
    ~Win32LogFileSlot() override;
    Win32LogFileSlot(const Win32LogFileSlot&) = delete;
    Win32LogFileSlot& operator=(const Win32LogFileSlot&) = delete;

    std::optional<std::uintmax_t> file_length(const std::filesystem::path& path) const override;
    bool open_for_append(const std::filesystem::path& path) override;
    bool write_record(std::string_view record) override;
    bool close() override;
    bool is_open() const override { return handle_ != nullptr; }

  private:
    void* handle_ = nullptr;  // a HANDLE; never INVALID_HANDLE_VALUE
};
