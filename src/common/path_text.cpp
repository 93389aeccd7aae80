/*
 * Carries names across through std::u8string, whose char8_t type makes the standard path class
 * convert from and to UTF-8.
 */
#include "common/path_text.h"

namespace ombrax {

std::string path_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path path_of_text(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace ombrax
