#pragma once

#include <sys/types.h>

#include <utility>

#include "logging/log_file_slot.h"

namespace ombrax {

// The log file slot on POSIX systems: open(O_APPEND | O_CREAT), one write() per record, close().
// Constructing one makes the process ignore SIGXFSZ, so that a file-size limit gives a short
// write that is undone instead of killing the program.
class PosixLogFileSlot final : public LogFileSlot {
  public:
    PosixLogFileSlot();
    ~PosixLogFileSlot() override;
    PosixLogFileSlot(const PosixLogFileSlot&) = delete;
    PosixLogFileSlot& operator=(const PosixLogFileSlot&) = delete;

    std::optional<std::uintmax_t> file_length(const std::filesystem::path& path) const override;
    std::optional<std::uintmax_t> open_file_length() const override;
    bool open_for_append(const std::filesystem::path& path) override;
    bool write_record(std::string_view record) override;
    bool close() override;
    bool is_open() const override { return fd_ >= 0; }
    std::error_code last_error() const override { return error_; }

  private:
    void cut_off_unclosed_record() const;
    // The errno that a write taken only in part stands for.
    int cause_of_short_write() const;

    int fd_ = -1;
    std::filesystem::path path_;
    // Where the record written since opening begins and ends in the file; none before a write.
    std::optional<std::pair<off_t, off_t>> record_span_;
    std::error_code error_;
};

}  // namespace ombrax
