#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/path_text.h"
#include "logging/csv_log_records.h"
#include "logging/log_records.h"
#include "tests/support/test_files.h"

namespace ombrax::review_log_files {

// A CSV log's entry line at `second` seconds after 2027-01-02 09:00:00 UTC (10:00:00 local) of
// run `run`, as the writer makes it.
inline std::string csv_line(int second, double celsius, int run = 0) {
    LocalTime time{2027, 1, 2, 10 + second / 3600, second / 60 % 60, second % 60, 0, 60};
    LocalTime start{2027, 1, 2, 10 + run, 0, 0, 0, 60};
    return csv_log_records::entry_line(time, static_cast<float>(celsius), 0x0322, start);
}

inline std::string csv_header() {
    return std::string(csv_log_records::kHeaderLine);
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline void append_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// A test's own folder for its logs, gone at its end.
class LogFolder {
  public:
    LogFolder() : path_(test_file_path("ombrax_review")) {
        std::filesystem::create_directories(path_);
    }
    ~LogFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // `name` in UTF-8, any letters.
    std::filesystem::path operator/(const std::string& name) const {
        return path_ / path_of_text(name);
    }

  private:
    std::filesystem::path path_;
};

}  // namespace ombrax::review_log_files
