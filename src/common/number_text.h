#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ombrax {

// The user's number format as far as the program's number texts need it.
struct NumberFormat {
    std::string decimal_separator = ".";
};

// Shortest decimal text of a value: at most 7 significant digits for single precision and 15 for
// double, "-" before negatives, no leading blank, "0" before the separator below 1, no separator
// for whole values, exponent form ("1E+07") only where the digits would not show the magnitude.
std::string plain_number_text(float value, const NumberFormat& format = {});
std::string plain_number_text(double value, const NumberFormat& format = {});

// A word of a rule or a setting read as a number in the C locale ("25", "-5.5", "1e3"): the
// whole word, finite; none otherwise.
std::optional<double> finite_number(std::string_view word);
// The shortest text that finite_number reads back as the same double ("0.1", "25.0625").
std::string round_trip_text(double value);

// The same digits with "." as the point, no "0" before the point below 1, and a blank in place of
// the sign for zero and positive values: " 25.062", " 0", " .5", "-.5".
std::string padded_number_text(float value);
std::string padded_number_text(double value);

// The longest leading number of a text, blanks ignored anywhere, "." as the point; 0 when the
// text begins with no number.
double number_value(std::string_view text);

// True when the whole text reads as a number in the user's format: optional sign, digits with
// one decimal separator, optional exponent, blanks around it.
bool is_numeric(std::string_view text, const NumberFormat& format = {});

// The number that a text typed by the user stands for: the whole text read in the user's format
// (as is_numeric reads it), or nothing when it is not a number. Tests and values of typed entries
// both come from this one reading, so a text is never accepted as one number and used as another;
// with "." as the separator the value equals number_value(text).
std::optional<double> entered_number(std::string_view text, const NumberFormat& format = {});

// The value of a typed text that is read whatever it holds (the logging delay, which has no
// check): as the user's format means it where that format takes the whole text (entered_number),
// else as number_value reads it. So "0,5" is half a second where "," is the separator, and a
// text that the format does not take ("1.000" there: the format has no group separators) keeps
// its reading with "." as the point.
double typed_value(std::string_view text, const NumberFormat& format);

// A 16-bit word as "0x" and four upper-case hexadecimal digits ("0x0322"), the one form in which
// the logs, the workbook, MQTT and the board's messages write a register word or an address;
// without the prefix, "0322".
std::string hex_word_text(std::uint16_t word, bool with_prefix = true);

}  // namespace ombrax
