#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ombrax {

// File names as text, in UTF-8 on every system: in messages, in the command line's words and
// in what a C library takes as a name. path::string() and a path made from a std::string use
// the ANSI code page on Windows, which has no room for most letters ("Jürgen" may pass, "Юлия"
// never does); these two keep every letter. On POSIX systems both are the bytes as they are.
std::string path_text(const std::filesystem::path& path);
std::filesystem::path path_of_text(std::string_view utf8);

}  // namespace ombrax
