#include "common/path_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ombrax {

namespace {

// A folder and a file named in letters of several scripts, made, written and read back through
// the text of their names, which comes back as it went in (UTF-8 on every system).
TEST(PathText, NamesInAnyLettersGoToFilesAndBackWhole) {
    const std::string folder_name = "Messungen \u00d6 \u042e\u043b\u0438\u044f";
    const std::string file_name = "J\u00fcrgen \u0436 \u00b0C.csv";
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / path_of_text(folder_name);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(std::filesystem::create_directories(folder));
    const std::filesystem::path file = folder / path_of_text(file_name);
    std::ofstream(file, std::ios::binary) << "25.062";

    EXPECT_EQ(path_text(file.filename()), file_name);
    EXPECT_EQ(path_text(file.parent_path().filename()), folder_name);
    std::ifstream in(path_of_text(path_text(file)), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "25.062");
    in.close();
    std::vector<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        listed.push_back(path_text(entry.path().filename()));
    }
    EXPECT_EQ(listed, std::vector<std::string>{file_name});
    std::filesystem::remove_all(folder);
}

}  // namespace

}  // namespace ombrax
