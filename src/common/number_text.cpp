/*
 * Converts numbers to text and back without looking at the C locale. There are two kinds of
 * reader: number_value() takes the number a text begins with and gives 0 when there is none, while
 * is_numeric(), entered_number() and finite_number() accept a text only as a whole. typed_value()
 * tries the strict way first and falls back on the lenient one. A user's decimal separator is
 * swapped in after formatting and swapped out before reading, so the conversions themselves see
 * only ".".
 */
#include "common/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace ombrax {

namespace {

// Locale-independent "%.*G": std::to_chars never looks at the C locale, which Qt sets from the
// environment on Unix.
template <typename Real>
std::string general_text(Real value, int significant_digits) {
    if (value == 0) {
        value = 0;  // "-0" is shown as 0
    }
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, significant_digits);
    std::string text(buffer.data(), result.ptr);
    for (char& c : text) {
        if (c == 'e') {
            c = 'E';
        }
    }
    // to_chars writes at least two exponent digits already ("1E+07"); nothing else to adjust.
    return text;
}

template <typename Real>
std::string plain_text(Real value, int digits, const NumberFormat& format) {
    std::string text = general_text(value, digits);
    // General format writes no digit grouping, so there is at most one point to replace.
    const auto point = text.find('.');
    if (point != std::string::npos) {
        text.replace(point, 1, format.decimal_separator);
    }
    return text;
}

// Keeps the first column for the sign and drops a lone zero before the point: 0.5 gives " .5",
// -0.25 gives "-.25" and 0 gives " 0". The point stays "." here.
template <typename Real>
std::string padded_text(Real value, int digits) {
    std::string text = general_text(value, digits);
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view magnitude(text);
    if (negative) {
        magnitude.remove_prefix(1);
    }
    if (magnitude.size() > 1 && magnitude[0] == '0' && magnitude[1] == '.') {
        magnitude.remove_prefix(1);
    }
    return (negative ? "-" : " ") + std::string(magnitude);
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The power of ten of the first significant digit of a number text, [-]digits[.digits][e[+-]digits]
// with at least one non-zero digit: "0.05" gives -2, "12e3" gives 4. Saturates far beyond any
// double's range.
long long leading_power_of_ten(std::string_view number) {
    // Stops a long exponent from overflowing the sum; the cap times ten still fits in a long long.
    constexpr long long kSaturation = 1'000'000'000;
    if (!number.empty() && number.front() == '-') {
        number.remove_prefix(1);
    }
    // Only a small "e" is looked for, so the caller must have put the exponent mark into that
    // form.
    const std::size_t exponent_mark = number.find('e');
    long long exponent = 0;
    if (exponent_mark != std::string_view::npos) {
        std::string_view digits = number.substr(exponent_mark + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            digits.remove_prefix(1);
        }
        for (const char c : digits) {
            exponent = std::min(exponent * 10 + (c - '0'), kSaturation);
        }
        exponent = negative ? -exponent : exponent;
    }
    const std::string_view mantissa = number.substr(0, exponent_mark);
    const std::size_t point = mantissa.find('.');
    const auto whole_digits =
        static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
    long long leading_zeros = 0;
    for (const char c : mantissa) {
        if (c == '.') {
            continue;
        }
        if (c != '0') {
            break;
        }
        ++leading_zeros;
    }
    // For "0.05" there is 1 whole digit and there are 2 leading zeros: 1 - 1 - 2 + 0 = -2.
    return whole_digits - 1 - leading_zeros + exponent;
}

}  // namespace

std::string plain_number_text(float value, const NumberFormat& format) {
    return plain_text(value, 7, format);
}
std::string plain_number_text(double value, const NumberFormat& format) {
    return plain_text(value, 15, format);
}
std::string padded_number_text(float value) {
    return padded_text(value, 7);
}
std::string padded_number_text(double value) {
    return padded_text(value, 15);
}

// Reads as far as the text makes a number and ignores the rest: "12abc" gives 12, "1 2" gives 12,
// "1.5D2" gives 150 and "abc" gives 0.
double number_value(std::string_view text) {
    // Blanks count for nothing, anywhere in the number.
    std::string compact;
    for (char c : text) {
        if (!is_blank(c)) {
            compact.push_back(c);
        }
    }
    std::size_t end = 0;
    if (end < compact.size() && (compact[end] == '+' || compact[end] == '-')) {
        ++end;
    }
    // Counted on both sides of the point, so ".5" and "5." are numbers but "-." is not.
    std::size_t digits = 0;
    while (end < compact.size() && is_digit(compact[end])) {
        ++end;
        ++digits;
    }
    if (end < compact.size() && compact[end] == '.') {
        ++end;
        while (end < compact.size() && is_digit(compact[end])) {
            ++end;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    // An exponent counts only when digits follow it.
    if (end < compact.size() && (compact[end] == 'E' || compact[end] == 'e' ||
                                 compact[end] == 'D' || compact[end] == 'd')) {
        std::size_t exponent_end = end + 1;
        if (exponent_end < compact.size() &&
            (compact[exponent_end] == '+' || compact[exponent_end] == '-')) {
            ++exponent_end;
        }
        // Without a digit here `end` stays before the mark, and "12e+" reads as 12.
        if (exponent_end < compact.size() && is_digit(compact[exponent_end])) {
            // from_chars() knows no "D" exponent, and leading_power_of_ten() needs the small
            // letter.
            compact[end] = 'e';
            while (exponent_end < compact.size() && is_digit(compact[exponent_end])) {
                ++exponent_end;
            }
            end = exponent_end;
        }
    }
    std::string number = compact.substr(0, end);
    // from_chars() takes a leading minus but no plus. At least one digit was found, so `number` is
    // not empty.
    if (number.front() == '+') {
        number.erase(0, 1);
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the nearest representable magnitude. The power of
        // ten of the first significant digit tells which, not the exponent's sign alone
        // ("0.000...1" has none, "111...1e-5" may still be too large).
        const bool negative = number.front() == '-';
        const bool tiny = leading_power_of_ten(number) < 0;
        return tiny ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    return value;
}

// Stricter than number_value(): blanks may stand only at the ends, the decimal separator must be
// the format's, and nothing may follow the number. With "," as the separator, "1,5" passes and
// "1.5" does not.
bool is_numeric(std::string_view text, const NumberFormat& format) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin])) {
        ++begin;
    }
    while (end > begin && is_blank(text[end - 1])) {
        --end;
    }
    std::string_view rest = text.substr(begin, end - begin);
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        rest.remove_prefix(1);
    }
    std::size_t digits = 0;
    auto take_digits = [&] {
        while (!rest.empty() && is_digit(rest.front())) {
            rest.remove_prefix(1);
            ++digits;
        }
    };
    take_digits();
    const std::string_view separator = format.decimal_separator;
    // An empty separator is passed over, as it would match anywhere; then only whole mantissas are
    // accepted.
    if (!separator.empty() && rest.substr(0, separator.size()) == separator) {
        rest.remove_prefix(separator.size());
        take_digits();
    }
    if (digits == 0) {
        return false;
    }
    if (!rest.empty() && (rest.front() == 'E' || rest.front() == 'e')) {
        rest.remove_prefix(1);
        if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
            rest.remove_prefix(1);
        }
        std::size_t exponent_digits = 0;
        while (!rest.empty() && is_digit(rest.front())) {
            rest.remove_prefix(1);
            ++exponent_digits;
        }
        // A mark without digits spoils the whole text here, where number_value() would just leave
        // it unread.
        if (exponent_digits == 0) {
            return false;
        }
    }
    return rest.empty();
}

std::optional<double> entered_number(std::string_view text, const NumberFormat& format) {
    if (!is_numeric(text, format)) {
        return std::nullopt;
    }
    // The text is sign, digits, one separator and an exponent: with the user's separator turned
    // into "." it reads whole as a leading number.
    std::string dotted(text);
    const std::string& separator = format.decimal_separator;
    if (!separator.empty() && separator != ".") {
        // is_numeric() has let at most one separator through, so replacing the first is enough:
        // "1,5" becomes "1.5".
        const auto at = dotted.find(separator);
        if (at != std::string::npos) {
            dotted.replace(at, separator.size(), ".");
        }
    }
    return number_value(dotted);
}

// A text that fails the strict test still gives its leading number, read with ".": with "," as the
// separator "1,5" is 1.5, but "1,5x" is only 1.
double typed_value(std::string_view text, const NumberFormat& format) {
    return entered_number(text, format).value_or(number_value(text));
}

std::string hex_word_text(std::uint16_t word, bool with_prefix) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = with_prefix ? "0x" : "";
    // Goes from the highest four bits to the lowest without skipping zeros, so the text has four
    // digits: 42 gives "002A".
    for (int shift = 12; shift >= 0; shift -= 4) {
        text.push_back(kDigits[(word >> shift) & 0xF]);
    }
    return text;
}

// The alarm rules and calibrations read their numbers through this. The end must be the word's
// end, so "5x" is refused, as are " 5" and "+5", which from_chars() does not take. It does read
// "inf" and "nan", hence the last test.
std::optional<double> finite_number(std::string_view word) {
    double value = 0.0;
    const auto [end, failure] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || failure != std::errc() || end != word.data() + word.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string round_trip_text(double value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

}  // namespace ombrax
