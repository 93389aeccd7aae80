#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ombrax {

// A whole file as text, read only when it is a regular file of at most `max_bytes`; none, with
// the reason in words for a user, when it cannot be had.
std::optional<std::string> read_small_file(const std::filesystem::path& path,
                                           std::uintmax_t max_bytes, std::string& reason);

}  // namespace ombrax
