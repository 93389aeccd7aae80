/*
 * Turns a register word into the binary, hexadecimal and decimal texts of the readout; both
 * overloads pass the word and its finished decimal text to texts_of.
 */
#include "board/register_texts.h"

#include <cmath>
#include <cstdint>

namespace ombrax {

namespace {

RegisterTexts texts_of(std::uint32_t word, const std::string& decimal) {
    RegisterTexts texts;
    for (int n = 13; n >= 0; --n) {
        const std::uint32_t mask = 1u << n;
        texts.bits[static_cast<std::size_t>(n)] = (word & mask) == mask ? '1' : '0';
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::uint32_t rest = word;
    // Digits come out lowest first and go in front: 500 grows as 4, F4, 1F4. Testing at the end
    // lets zero still give one digit.
    do {
        texts.hex.insert(texts.hex.begin(), kDigits[rest % 16]);
        rest /= 16;
    } while (rest != 0);
    texts.dec = decimal;
    return texts;
}

}  // namespace

RegisterTexts register_texts(float raw_code, const NumberFormat& format) {
    // raw_code is always a whole word; a stray fraction would be rounded, half to even.
    return texts_of(static_cast<std::uint32_t>(std::nearbyint(raw_code)),
                    plain_number_text(raw_code, format));
}

RegisterTexts register_texts(std::uint16_t word, const NumberFormat& format) {
    return texts_of(word, plain_number_text(static_cast<double>(word), format));
}

}  // namespace ombrax
