#include "logging/win32_log_file_slot.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <limits>

namespace ombrax {

namespace {

constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::optional<std::uint64_t> size_of(HANDLE handle) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size) || size.QuadPart < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

}  // namespace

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

std::optional<std::uintmax_t> Win32LogFileSlot::open_file_length() const {
    if (handle_ == nullptr) {
        return std::nullopt;
    }
    return size_of(handle_);
}

bool Win32LogFileSlot::open_for_append(const std::filesystem::path& path) {
    if (handle_ != nullptr) {
        return false;
    }
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end of the file as one
    // step, wherever another writer has moved it. FILE_READ_ATTRIBUTES for the file's size.
    HANDLE handle =
        CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                    kShareReadWrite, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failed(GetLastError());
        return false;
    }
    // A reserved device name ("NUL", "CON", and on older Windows "nul.xls") opens a device that
    // swallows the entries: only a file on a disk is a log.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        failed(ERROR_INVALID_NAME);
        return false;
    }
    handle_ = handle;
    path_ = path;
    record_span_.reset();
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
    const std::optional<std::uint64_t> begin = size_of(handle_);
    if (!begin) {
        return false;
    }
    const Span span{*begin, *begin + record.size()};
    DWORD written = 0;
    const BOOL ok =
        WriteFile(handle_, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    if (ok && written == record.size()) {
        record_span_ = span;
        return true;
    }
    failed(ok ? ERROR_DISK_FULL : GetLastError());  // a short write: the disk took no more
    if (written > 0) {
        // No partial line may stay for the next record to continue.
        cut_off({span.first, span.first + written});
    }
    return false;
}

bool Win32LogFileSlot::close() {
    if (handle_ == nullptr) {
        return true;
    }
    HANDLE handle = handle_;
    handle_ = nullptr;
    if (CloseHandle(handle)) {
        return true;
    }
    failed(GetLastError());
    // The record counts as not written, so it must not stay in the file either.
    if (record_span_) {
        cut_off(*record_span_);
    }
    return false;
}

void Win32LogFileSlot::cut_off(const Span& record) const {
    // The append handle may not shorten the file: a second one, opened for writing, does it, as
    // long as the file still ends with the record (nothing else has appended since).
    HANDLE handle = CreateFileW(path_.c_str(), GENERIC_WRITE, kShareReadWrite, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return;
    }
    if (size_of(handle) == record.second) {
        FILE_END_OF_FILE_INFO end{};
        end.EndOfFile.QuadPart = static_cast<LONGLONG>(record.first);
        SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end);
    }
    CloseHandle(handle);
}

void Win32LogFileSlot::failed(unsigned long error) {
    error_ = std::error_code(static_cast<int>(error), std::system_category());
}

std::unique_ptr<LogFileSlot> make_log_file_slot() {
    return std::make_unique<Win32LogFileSlot>();
}

}  // namespace ombrax
