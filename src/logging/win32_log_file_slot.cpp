#include "win32_log_file_slot.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <limits>

Win32LogFileSlot::~Win32LogFileSlot() {
    close();
}

std::optional<std::uintmax_t> Win32LogFileSlot::file_length(
    const std::filesystem::path& path) const {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return (static_cast<std::uintmax_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool Win32LogFileSlot::open_for_append(const std::filesystem::path& path) {
    if (handle_ != nullptr) {
        return false;
    }
    // Others may read the log while it is open; a program holding it locked makes this fail.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    handle_ = handle;
    return true;
}

bool Win32LogFileSlot::write_record(std::string_view record) {
    if (handle_ == nullptr) {
        return false;
    }
    if (record.empty()) {
        return true;
    }
    if (record.size() > std::numeric_limits<DWORD>::max()) {
        return false;
    }
    LARGE_INTEGER start{};
    const LARGE_INTEGER zero{};
    if (!SetFilePointerEx(handle_, zero, &start, FILE_END)) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok =
        WriteFile(handle_, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    if (ok && written == record.size()) {
        return true;
    }
    if (written > 0) {
        // Cut the file back to where this record began: no partial line is left behind.
        if (SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN)) {
            SetEndOfFile(handle_);
        }
    }
    return false;
}

bool Win32LogFileSlot::close() {
    if (handle_ == nullptr) {
        return true;
    }
    HANDLE handle = handle_;
    handle_ = nullptr;
    return CloseHandle(handle) != 0;
}

std::unique_ptr<LogFileSlot> make_log_file_slot() {
    return std::make_unique<Win32LogFileSlot>();
}
