#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace ombrax {

// True when the file name `name` ends in `ending` (".csv"), in any case, as Windows treats names.
inline bool ends_in_any_case(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), name.end() - static_cast<long>(ending.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

}  // namespace ombrax
