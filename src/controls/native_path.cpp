#include "controls/native_path.h"

#include <QDir>
#include <QFile>

namespace ombrax {

std::filesystem::path native_path(const QString& path) {
#ifdef _WIN32
    // With the system's separators, as a message that names it shows it.
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

}  // namespace ombrax
