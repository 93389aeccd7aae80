#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace ombrax {

// A name in the temporary folder of this test alone: its process (ctest runs the cases of one
// binary, and other build trees, side by side) and its name.
inline std::filesystem::path test_file_path(std::string_view stem, std::string_view ending = "") {
#ifdef _WIN32
    const int process = _getpid();
#else
    const int process = static_cast<int>(::getpid());
#endif
    return std::filesystem::temp_directory_path() /
           (std::string(stem) + "_" + std::to_string(process) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + std::string(ending));
}

}  // namespace ombrax
