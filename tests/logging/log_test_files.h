#pragma once

#ifdef _WIN32
#include <random>
#else
#include <unistd.h>
#endif
#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace ombrax {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder() {
#ifdef _WIN32
        // No mkdtemp: a random name, taken only when creating the folder succeeds.
        std::random_device random;
        std::error_code error;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            auto folder = std::filesystem::temp_directory_path(error) /
                          ("ombrax-log-" + std::to_string(random()));
            if (!error && std::filesystem::create_directory(folder, error)) {
                path_ = folder;
            }
        }
#else
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ombrax-log-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
#endif
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const {
        return path_;
    }
    std::filesystem::path operator/(std::string_view name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

// A small tmpfs mounted on a fresh folder, where the system lets us mount one (root, or the
// capability to mount); otherwise mounted() is false and why() says so.
class SmallTmpfs {
  public:
    explicit SmallTmpfs(std::string_view size = "8k") {
#ifdef __linux__
        const std::string options = "size=" + std::string(size);
        if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            why_ = "a tmpfs cannot be mounted here (" + std::string(std::strerror(errno)) +
                   "); run as root or with CAP_SYS_ADMIN to test a full file system";
        }
#else
        (void)size;
        why_ = "a small tmpfs is mounted only on Linux";
#endif
    }
    ~SmallTmpfs() {
#ifdef __linux__
        if (mounted_) {
            ::umount2(folder_.path().c_str(), MNT_DETACH);
        }
#endif
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const {
        return mounted_;
    }
    // Makes the mounted file system read-only, which binds root too; false (with why()) when
    // the system refuses.
    bool remount_read_only() {
#ifdef __linux__
        if (mounted_ && ::mount(nullptr, folder_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY,
                                nullptr) == 0) {
            return true;
        }
        why_ = "the tmpfs cannot be made read-only (" + std::string(std::strerror(errno)) + ")";
#endif
        return false;
    }
    const std::string& why() const {
        return why_;
    }
    std::filesystem::path operator/(std::string_view name) const {
        return folder_ / name;
    }

  private:
    TempFolder folder_;
    bool mounted_ = false;
    std::string why_;
};

// Marks a file immutable (chattr +i), which binds root too, for as long as this lives; where the
// file system or the process's rights do not allow it, marked() is false and why() says so.
class ImmutableFile {
  public:
    explicit ImmutableFile(const std::filesystem::path& path) : path_(path) {
#ifdef __linux__
        marked_ = set_flag(true);
        if (!marked_) {
            why_ = "the file cannot be made immutable (" + std::string(std::strerror(errno)) +
                   "); it takes CAP_LINUX_IMMUTABLE and a file system with the flag (ext4, xfs)";
        }
#else
        why_ = "immutable files are made only on Linux";
#endif
    }
    ~ImmutableFile() {
#ifdef __linux__
        if (marked_) {
            set_flag(false);  // else the folder could not be removed
        }
#endif
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool marked() const {
        return marked_;
    }
    const std::string& why() const {
        return why_;
    }

  private:
#ifdef __linux__
    bool set_flag(bool immutable) const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        const int error = errno;
        ::close(fd);
        errno = error;
        return done;
    }
#endif
    std::filesystem::path path_;
    bool marked_ = false;
    std::string why_;
};

inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The bytes of a fixture file in tests/logging/fixtures.
inline std::string fixture_bytes(std::string_view name) {
    return file_bytes(std::filesystem::path(OMBRAX_LOG_FIXTURES) / name);
}

// Whole log lines of exactly `size` bytes in all: the header, then entries of 13 and 14 bytes.
inline std::string whole_lines_of_size(std::size_t size) {
    std::string text =
        "Time\tTemp (\xB0"
        "C)\r\n";
    std::size_t rest = size - text.size();
    while (rest % 13 != 0) {
        text += "12:00:00\t 10\r\n";
        rest -= 14;
    }
    for (; rest > 0; rest -= 13) {
        text += "12:00:00\t 1\r\n";
    }
    return text;
}

}  // namespace ombrax
