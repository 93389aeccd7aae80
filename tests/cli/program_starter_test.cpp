#include "cli/system/program_starter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "common/path_text.h"
#include "tests/support/test_files.h"

namespace ombrax {

namespace {

// The system's own starter: the program runs with the words and the environment given, and a
// program that is not there is said to be missing. (On Windows through the emulator's cmd.)
TEST(ProgramStarter, StartsTheProgramWithItsEnvironmentAndTellsOneThatIsMissing) {
    const std::unique_ptr<ProgramStarter> starter = make_program_starter();
    const std::filesystem::path out = test_file_path("program_starter", ".txt");
    std::filesystem::remove(out);
#ifdef _WIN32
    const std::vector<std::string> words{"cmd.exe", "/c", "echo %OMBRAX_EVENT%>" + path_text(out)};
#else
    const std::vector<std::string> words{"/bin/sh", "-c", "printf %s \"$OMBRAX_EVENT\" > \"$0\"",
                                         path_text(out)};
#endif
    EXPECT_EQ(starter->start(words, {{"OMBRAX_EVENT", "tripped"}}), "");
    // The program's own end, awaited for at most a minute.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (starter->still_running() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(starter->still_running(), 0);
    std::ifstream in(out, std::ios::binary);
    std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(said.substr(0, 7), "tripped");
    in.close();
    std::filesystem::remove(out);

    EXPECT_NE(starter->start({"no-such-program-of-ombrax"}, {}), "");
    EXPECT_EQ(starter->still_running(), 0);
}

}  // namespace

}  // namespace ombrax
