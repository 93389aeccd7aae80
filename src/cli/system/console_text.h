#pragma once

#include <cstddef>
#include <string_view>

namespace ombrax {

// How many of `bytes` (UTF-8, as the program writes its text) end on a whole character: what a
// console may take now, while the rest waits for the bytes that complete it. A byte that cannot
// begin or continue a character counts as whole (the console shows it as a replacement).
std::size_t whole_utf8_prefix(std::string_view bytes);

}  // namespace ombrax
