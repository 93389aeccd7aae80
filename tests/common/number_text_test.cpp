/*
 * Checks the conversions between numbers and text in both directions. Two functions write a
 * number, plainly or with a blank for the sign, and number_value reads the longest number a text
 * begins with. is_numeric and entered_number are stricter and accept only a whole text in the
 * user's format, while typed_value gives a number for whatever was typed. The tables fix where
 * these readings differ, and one test sends the sensor's range through writing and reading.
 */
#include "common/number_text.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace ombrax {

namespace {

// A float gets only the digits it can carry, so a third ends after seven. Negative zero loses its
// sign, and 1e7f is already written with an exponent.
TEST(PlainNumberText, ShortestDigitsWithTheUsersSeparator) {
    const NumberFormat comma{","};
    const struct {
        float value;
        const char* dot;
        const char* with_comma;
    } cases[] = {
        {0.0f, "0", "0"},
        {8192.0f, "8192", "8192"},
        {65535.0f, "65535", "65535"},
        {25.062f, "25.062", "25,062"},
        {0.5f, "0.5", "0,5"},
        {-0.5f, "-0.5", "-0,5"},
        {-40.125f, "-40.125", "-40,125"},
        {-0.0f, "0", "0"},
        {1.0f / 3.0f, "0.3333333", "0,3333333"},
        {1e7f, "1E+07", "1E+07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plain_number_text(c.value), c.dot);
        EXPECT_EQ(plain_number_text(c.value, comma), c.with_comma);
    }
    EXPECT_EQ(plain_number_text(1000001.0), "1000001");
    EXPECT_EQ(plain_number_text(0.1), "0.1");  // double: 15 digits hide the binary tail
}

// The blank stands where a minus would be, so " .5" and "-.5" have the same width. Zero keeps its
// digit, as dropping it would leave nothing to show.
TEST(PaddedNumberText, BlankForTheSignAndNoZeroBeforeThePoint) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {25.062f, " 25.062"},   {0.0f, " 0"},          {0.5f, " .5"},
        {-0.5f, "-.5"},         {-40.125f, "-40.125"}, {25.031f, " 25.031"},
        {1.00248f, " 1.00248"}, {-0.0f, " 0"},         {-10.5f, "-10.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(padded_number_text(c.value), c.text);
    }
    EXPECT_EQ(padded_number_text(1.0 + 1.0), " 2");
    EXPECT_EQ(padded_number_text(1000001.0), " 1000001");
}

// Blanks are dropped even between digits, so "1 2 3" is 123. Reading stops at the first character
// that cannot continue the number: the second point in "2.5.1", the comma in "1,5". An exponent
// counts only if it has digits, so "1e" is 1, and a text without a leading number gives 0.
TEST(NumberValue, LongestLeadingNumberWithBlanksIgnored) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0.0},
        {"abc", 0.0},
        {"30", 30.0},
        {" 25.062", 25.062},
        {"-.5", -0.5},
        {"12abc", 12.0},
        {"1 2 3", 123.0},
        {"2.5.1", 2.5},
        {"1e3", 1000.0},
        {"1e", 1.0},
        {"1E-2x", 0.01},
        {"+7", 7.0},
        {"-", 0.0},
        {".", 0.0},
        {"  -  4", -4.0},
        {"1,5", 1.0},
        {" 1000000", 1000000.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(number_value(c.text), c.value) << '"' << c.text << '"';
    }
}

// The size depends on digits and exponent together, so neither can decide alone: 400 zeros and a 1
// after the point are 1e-401, and with e+500 that makes 1e99. The longest exponents do not even
// fit a 64-bit integer.
TEST(NumberValue, BeyondTheRangeOfADoubleGivesTheNearestMagnitude) {
    const std::string zeros(400, '0');
    const std::string ones(400, '1');
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"1e400", HUGE_VAL},
        {"-1e400", -HUGE_VAL},
        {"1e-400", 0.0},
        {"-1e-400", 0.0},
        {"0." + zeros + "1", 0.0},  // tiny without an exponent
        {ones, HUGE_VAL},
        {ones + "e-5", HUGE_VAL},  // huge despite a negative exponent
        {"-" + ones + "e-5", -HUGE_VAL},
        {"0." + zeros + "1e+800", HUGE_VAL},  // the exponent outweighs the leading zeros
        {"0." + zeros + "1e+500", 1e99},
        {"1e+" + zeros + "99999999999999999999", HUGE_VAL},
        {"1e-" + zeros + "99999999999999999999", 0.0},
    };
    for (const auto& c : cases) {
        // Negative and positive zero compare equal, so the sign of an underflow is not checked.
        // The message shows just the start of the text, which can be hundreds of characters long.
        EXPECT_EQ(number_value(c.text), c.value) << '"' << c.text.substr(0, 20) << "...\"";
    }
}

TEST(NumberValue, ReadsBackEveryThreeDecimalTemperatureOfTheSensor) {
    // The register's whole range, -256 to +256 degrees, in both precisions.
    int mismatches = 0;
    // Counts in whole thousandths and divides, because adding 0.001 repeatedly would pile up
    // rounding errors and miss the doubles nearest to the decimals.
    for (int thousandths = -256'000; thousandths <= 256'000; ++thousandths) {
        const double value = thousandths / 1000.0;
        const auto single = static_cast<float>(value);
        // Compared exactly, with no tolerance. The float texts are read as double and then
        // narrowed, which has to give back the same float.
        if (number_value(padded_number_text(value)) != value ||
            number_value(plain_number_text(value)) != value ||
            static_cast<float>(number_value(padded_number_text(single))) != single ||
            static_cast<float>(number_value(plain_number_text(single))) != single) {
            ADD_FAILURE() << value;
            // Ten examples are enough; a general error would otherwise report up to half a million
            // values.
            if (++mismatches == 10) {
                break;
            }
        }
    }
}

// Blanks around the number are allowed but not inside it: " 30 " passes, "1 2" does not, although
// number_value reads that as 12. Only the format's own separator is accepted.
TEST(IsNumeric, WholeTextInTheUsersFormat) {
    const NumberFormat dot;
    const NumberFormat comma{","};
    const struct {
        const char* text;
        bool with_dot;
        bool with_comma;
    } cases[] = {
        {"30", true, true},  {" 30 ", true, true}, {"-2.5", true, false}, {"-2,5", false, true},
        {".5", true, false}, {"5.", true, false},  {"1e3", true, true},   {"1e", false, false},
        {"", false, false},  {" ", false, false},  {"abc", false, false}, {"12abc", false, false},
        {"+", false, false}, {".", false, false},  {"1 2", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_numeric(c.text, dot), c.with_dot) << '"' << c.text << '"';
        EXPECT_EQ(is_numeric(c.text, comma), c.with_comma) << '"' << c.text << '"';
    }
}

// An empty result means the text is refused, so comparing the optionals checks the refusal and the
// value at once. With a comma, "1,5e1" is 1.5 times 10, thus 15.
TEST(EnteredNumber, OneReadingForTheTestAndTheValue) {
    const NumberFormat dot;
    const NumberFormat comma{","};
    const struct {
        const char* text;
        std::optional<double> with_dot;
        std::optional<double> with_comma;
    } cases[] = {
        {"30", 30.0, 30.0},
        {" -2.5 ", -2.5, std::nullopt},
        {"-2,5", std::nullopt, -2.5},  // number_value would read -2 here
        {"1,5e1", std::nullopt, 15.0},
        {".5", 0.5, std::nullopt},
        {"1e3", 1000.0, 1000.0},
        {"", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},  // number_value would read 12
        {"1 2", std::nullopt, std::nullopt},    // number_value would read 12
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entered_number(c.text, dot), c.with_dot) << '"' << c.text << '"';
        EXPECT_EQ(entered_number(c.text, comma), c.with_comma) << '"' << c.text << '"';
    }
}

// Every field a number is typed into, in four number formats: the delay (read whatever it holds),
// the graph range and the averaging length (checked, then read the same way).
TEST(TypedNumbers, ReadAsTheUsersFormatMeansThem) {
    const NumberFormat en_us{"."};
    const NumberFormat de_de{","};
    const NumberFormat fr_fr{","};
    // Takes two bytes in UTF-8, so a separator must be handled as a text and not as a single char.
    const NumberFormat fa_ir{"\u066B"};  // the Arabic decimal separator
    const struct {
        const char* text;
        const NumberFormat& format;
        // Equals the checked value where there is one. Otherwise it is what number_value makes of
        // the text with a point: "0,5" stops at the comma and gives 0, "0.5" gives 0.5 even in a
        // comma format.
        double delay;                   // typed_value
        std::optional<double> checked;  // entered_number: the range, the averaging length
    } cases[] = {
        {"0.5", en_us, 0.5, 0.5},
        {"0,5", en_us, 0.0, std::nullopt},  // not a number there: read as the description reads it
        {"0,5", de_de, 0.5, 0.5},
        {"0,5", fr_fr, 0.5, 0.5},
        {" 2,25 ", fr_fr, 2.25, 2.25},
        {"0.5", de_de, 0.5, std::nullopt},    // no "." in that format: the point's reading stays
        {"1.000", de_de, 1.0, std::nullopt},  // no group separators in any format: one second
        {"1,000", de_de, 1.0, 1.0},
        {"1,000", en_us, 1.0, std::nullopt},
        {"2\u066B5", fa_ir, 2.5, 2.5},
        {"2.5", fa_ir, 2.5, std::nullopt},
        {"-,5", de_de, -0.5, -0.5},
        {"abc", de_de, 0.0, std::nullopt},
        {"", fr_fr, 0.0, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string where =
            '"' + std::string(c.text) + "\" with " + c.format.decimal_separator;
        EXPECT_EQ(typed_value(c.text, c.format), c.delay) << where;
        EXPECT_EQ(entered_number(c.text, c.format), c.checked) << where;
    }
}

}  // namespace

}  // namespace ombrax
