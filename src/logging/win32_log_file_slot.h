#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "logging/log_file_slot.h"

namespace ombrax {

// The log file slot on Windows: CreateFileW with FILE_APPEND_DATA (opening always), so that each
// WriteFile lands at the end of the file in one step; one WriteFile per record; CloseHandle.
// While open the file is shared for reading and writing, so another program may still open it;
// one that holds it without sharing makes opening fail. A record that gets in only in part, or
// whose closing reports an error, is cut off again where the file still ends with it.
class Win32LogFileSlot final : public LogFileSlot {
  public:
    Win32LogFileSlot() = default;
    ~Win32LogFileSlot() override;
    Win32LogFileSlot(const Win32LogFileSlot&) = delete;
    Win32LogFileSlot& operator=(const Win32LogFileSlot&) = delete;

    std::optional<std::uintmax_t> file_length(const std::filesystem::path& path) const override;
    std::optional<std::uintmax_t> open_file_length() const override;
    bool open_for_append(const std::filesystem::path& path) override;
    bool write_record(std::string_view record) override;
    bool close() override;
    bool is_open() const override { return handle_ != nullptr; }
    std::error_code last_error() const override { return error_; }

  private:
    using Span = std::pair<std::uint64_t, std::uint64_t>;  // where a record begins and ends
    void cut_off(const Span& record) const;
    // Keeps the system's error of the step that just failed.
    void failed(unsigned long error);

    void* handle_ = nullptr;  // a HANDLE; never INVALID_HANDLE_VALUE
    std::filesystem::path path_;
    // The record written since opening; none before a write.
    std::error_code error_;
    std::optional<Span> record_span_;
};

}  // namespace ombrax
