/*
 * Loads a regular file into a string, checking its size against the limit before any memory is
 * taken for it. Failures come back as words in `reason`, which is left alone on success.
 */
#include "board/small_file.h"

#include <fstream>
#include <system_error>

namespace ombrax {

std::optional<std::string> read_small_file(const std::filesystem::path& path,
                                           std::uintmax_t max_bytes, std::string& reason) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) {
        reason = error.message();
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        reason = "not a regular file";
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        reason = error.message();
        return std::nullopt;
    }
    if (size > max_bytes) {
        reason = "file too large (" + std::to_string(size) + " bytes, at most " +
                 std::to_string(max_bytes) + ")";
        return std::nullopt;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        reason = "cannot open the file";
        return std::nullopt;
    }
    // One byte more than expected shows a file that grew since its size was taken.
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Asking for one byte too many normally ends in eof and fail, so only the bad bit marks a real
    // read error.
    if (stream.bad()) {
        reason = "cannot read the file";
        return std::nullopt;
    }
    // For a size of 10 the buffer holds 11 bytes, and an eleventh byte read means growth.
    if (static_cast<std::uintmax_t>(stream.gcount()) > size) {
        reason = "the file changed while it was read";
        return std::nullopt;
    }
    // Drops the spare byte; a file that shrank is returned at its shorter length.
    text.resize(static_cast<std::size_t>(stream.gcount()));
    return text;
}

}  // namespace ombrax
