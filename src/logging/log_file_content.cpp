#include "logging/log_file_content.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "logging/csv_log_records.h"
#include "logging/log_records.h"

namespace ombrax {

namespace log_file_content {

namespace {

// The signature of a compound file, the container of .xls workbooks.
constexpr std::string_view kCompoundFile = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// A zip file's first local header (.xlsx and .ods workbooks), and the end record that is all of
// an empty zip file.
constexpr std::string_view kZip = "PK\x03\x04";
constexpr std::string_view kEmptyZip = "PK\x05\x06";
constexpr std::string_view kPdf = "%PDF-";

// Bytes that no Windows-1252 text holds: the C0 controls but TAB, LF, FF and CR, DEL, and the
// five codes that Windows-1252 leaves undefined. Any zip record past the start holds one too.
constexpr std::array<bool, 256> foreign_bytes() {
    std::array<bool, 256> foreign{};
    for (int byte = 0; byte < 0x20; ++byte) {
        foreign[static_cast<std::size_t>(byte)] =
            byte != '\t' && byte != '\n' && byte != '\f' && byte != '\r';
    }
    for (const int byte : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        foreign[static_cast<std::size_t>(byte)] = true;
    }
    return foreign;
}

constexpr std::array<bool, 256> kForeign = foreign_bytes();

static_assert(log_records::kHeaderLine.size() <= Scanner::kStartBytes &&
                  log_records::kRestartMarker.size() <= Scanner::kStartBytes &&
                  csv_log_records::kHeaderLine.size() <= Scanner::kStartBytes &&
                  csv_log_records::kSummaryHeaderLine.size() <= Scanner::kStartBytes,
              "a log's first record is seen whole");

}  // namespace

void Scanner::feed(std::string_view bytes) {
    const std::size_t take = std::min(bytes.size(), kStartBytes - start_length_);
    std::copy_n(bytes.begin(), take, start_ + start_length_);
    start_length_ += take;
    if (foreign_byte_) {
        return;
    }
    foreign_byte_ = std::any_of(bytes.begin(), bytes.end(), [](char byte) {
        return kForeign[static_cast<unsigned char>(byte)];
    });
}

LogFileContent Scanner::content() const {
    const std::string_view head = start();
    if (head.starts_with(kCompoundFile) || head.starts_with(kZip) || head.starts_with(kEmptyZip)) {
        return LogFileContent::workbook;
    }
    if (foreign_byte_ || head.starts_with(kPdf)) {
        return LogFileContent::binary;
    }
    return LogFileContent::text;
}

LogFileContent classify(std::string_view bytes) {
    Scanner scanner;
    scanner.feed(bytes);
    return scanner.content();
}

LogFileInspection inspect(const std::filesystem::path& path) {
    LogFileInspection inspection;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return inspection;
    }
    std::ifstream file(path, std::ios::binary);
    Scanner scanner;
    std::array<char, 1 << 16> chunk{};
    char last = '\n';
    while (file) {
        file.read(chunk.data(), chunk.size());
        const auto got = static_cast<std::size_t>(file.gcount());
        if (got == 0) {
            break;
        }
        scanner.feed(std::string_view(chunk.data(), got));
        inspection.length += got;
        last = chunk[got - 1];
    }
    inspection.content = scanner.content();
    inspection.format = log_format_of_start(scanner.start());
    if (inspection.format) {
        const std::string_view start = scanner.start();
        const std::size_t end = start.find('\n');
        std::string_view line = start.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        inspection.says = description_of(*inspection.format).header_of(line);
        inspection.summaries = inspection.says && inspection.says->summaries;
    }
    inspection.ends_with_line_end = last == '\n';
    return inspection;
}

LogFileContent of_file(const std::filesystem::path& path) {
    return inspect(path).content;
}

}  // namespace log_file_content

}  // namespace ombrax
