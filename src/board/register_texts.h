#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/number_text.h"

namespace ombrax {

// What the register readout shows for one register word.
struct RegisterTexts {
    std::array<char, 14> bits{};  // bits[n] is '1' or '0' for bit n; bits 15 and 14 have none
    std::string hex;              // upper case, no leading zeros, no prefix
    std::string dec;
};

// The texts of `raw_code`, the last reading's word as the window holds it.
RegisterTexts register_texts(float raw_code, const NumberFormat& format = {});
// The same of a word as read.
RegisterTexts register_texts(std::uint16_t word, const NumberFormat& format = {});

}  // namespace ombrax
