#pragma once

#include <QString>
#include <filesystem>

namespace ombrax {

// A file name from the Qt side as the system names it: UTF-16 with its own separators on Windows
// (every letter of any name), the file system's own encoding elsewhere.
std::filesystem::path native_path(const QString& path);

}  // namespace ombrax
