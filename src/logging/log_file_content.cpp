#include "logging/log_file_content.h"

#include <array>
#include <fstream>

namespace ombrax {

namespace log_file_content {

namespace {

// The signature of a compound file, the container of .xls workbooks.
constexpr std::string_view kCompoundFile = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// A zip file's first local header: .xlsx and .ods workbooks.
constexpr std::string_view kZip = "PK\x03\x04";

}  // namespace

LogFileContent classify(std::string_view head) {
    head = head.substr(0, kHeadBytes);
    if (head.starts_with(kCompoundFile) || head.starts_with(kZip)) {
        return LogFileContent::workbook;
    }
    if (head.find('\0') != std::string_view::npos) {
        return LogFileContent::binary;
    }
    return LogFileContent::text;
}

LogFileContent of_file(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return LogFileContent::text;
    }
    std::ifstream file(path, std::ios::binary);
    std::array<char, kHeadBytes> head{};
    file.read(head.data(), head.size());
    const auto got = static_cast<std::size_t>(file.gcount());
    return classify(std::string_view(head.data(), got));
}

}  // namespace log_file_content

}  // namespace ombrax
