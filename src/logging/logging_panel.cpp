#include "logging_panel.h"

#include <QFile>

std::filesystem::path LoggingState::file_path() const {
#ifdef _WIN32
    return std::filesystem::path(log_path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(log_path).toStdString());
#endif
}
