#include "logging/posix_log_file_slot.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace ombrax {

PosixLogFileSlot::PosixLogFileSlot() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

PosixLogFileSlot::~PosixLogFileSlot() {
    close();
}

std::optional<std::uintmax_t> PosixLogFileSlot::file_length(
    const std::filesystem::path& path) const {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(status.st_size);
}

std::optional<std::uintmax_t> PosixLogFileSlot::open_file_length() const {
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(status.st_size);
}

bool PosixLogFileSlot::open_for_append(const std::filesystem::path& path) {
    if (fd_ >= 0) {
        return false;
    }
    // O_NONBLOCK: a FIFO chosen as the log must fail at once rather than stall the window
    // waiting for a reader; regular files ignore it.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    fd_ = fd;
    path_ = path;
    record_span_.reset();
    if (fd_ < 0) {
        error_ = std::error_code(errno, std::generic_category());
    }
    return fd_ >= 0;
}

bool PosixLogFileSlot::write_record(std::string_view record) {
    if (fd_ < 0) {
        return false;
    }
    if (record.empty()) {
        return true;
    }
    // One write() per record, so that another program appending too never splits one.
    ssize_t written = -1;
    do {
        written = ::write(fd_, record.data(), record.size());
    } while (written < 0 && errno == EINTR);  // interrupted before any byte went in
    if (written < 0) {
        error_ = std::error_code(errno, std::generic_category());
    } else if (written != static_cast<ssize_t>(record.size())) {
        error_ = std::error_code(cause_of_short_write(), std::generic_category());
    }
    if (written == static_cast<ssize_t>(record.size())) {
        const off_t end = ::lseek(fd_, 0, SEEK_CUR);
        if (end >= written) {
            record_span_.emplace(end - written, end);
        }
        return true;
    }
    if (written > 0) {
        // With O_APPEND the offset now stands right after the part that got in: cut the file
        // back to where this record began, so that no partial line is left for the next one
        // to continue.
        const off_t end = ::lseek(fd_, 0, SEEK_CUR);
        if (end >= written) {
            while (::ftruncate(fd_, end - written) != 0 && errno == EINTR) {
            }
        }
    }
    errno = error_.value();
    return false;
}

bool PosixLogFileSlot::close() {
    if (fd_ < 0) {
        return true;
    }
    const int fd = fd_;
    fd_ = -1;
    // Not retried on EINTR: on Linux the descriptor is released whatever close() returns.
    if (::close(fd) == 0) {
        return true;
    }
    error_ = std::error_code(errno, std::generic_category());
    cut_off_unclosed_record();
    errno = error_.value();
    return false;
}

int PosixLogFileSlot::cause_of_short_write() const {
    // A short write sets no errno: the file system's free space and the file-size limit tell
    // which of the usual causes it was.
    struct statvfs space {};
    if (::fstatvfs(fd_, &space) == 0 && space.f_bavail == 0) {
        return ENOSPC;
    }
    struct rlimit limit {};
    struct stat status {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        ::fstat(fd_, &status) == 0 && static_cast<rlim_t>(status.st_size) >= limit.rlim_cur) {
        return EFBIG;
    }
    return EIO;
}

void PosixLogFileSlot::cut_off_unclosed_record() const {
    // A failed close (a delayed write error, say on a network file system) reports the record
    // as not written, so it must not stay in the file either: cut it off again, as long as the
    // file still ends with it (nothing else has appended since).
    if (!record_span_) {
        return;
    }
    const auto [begin, end] = *record_span_;
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return;
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == end) {
        while (::ftruncate(fd, begin) != 0 && errno == EINTR) {
        }
    }
    ::close(fd);
}

std::unique_ptr<LogFileSlot> make_log_file_slot() {
    return std::make_unique<PosixLogFileSlot>();
}

}  // namespace ombrax
