// Number texts read back as the numbers they show:
// - every temperature with up to three decimals comes back exactly from its padded and its
//   plain text, in double and in single precision;
// - any finite double comes back as a number with the same 15-digit text, any float within the
//   precision of its 7 digits;
// - the padded text reads as the same number as the plain one.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "common/number_text.h"
#include "fuzz/fuzz_check.h"

using namespace ombrax;

namespace {

template <typename Real>
Real take(const std::uint8_t*& data, std::size_t& size) {
    Real value{};
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    return value;
}

void check_three_decimals(std::int32_t thousandths) {
    const double value = thousandths / 1000.0;
    FUZZ_CHECK(number_value(padded_number_text(value)) == value);
    FUZZ_CHECK(number_value(plain_number_text(value)) == value);
    // Six significant digits always survive single precision: -999.999 to 999.999.
    if (thousandths > -1'000'000 && thousandths < 1'000'000) {
        const auto single = static_cast<float>(value);
        FUZZ_CHECK(static_cast<float>(number_value(padded_number_text(single))) == single);
        FUZZ_CHECK(static_cast<float>(number_value(plain_number_text(single))) == single);
    }
}

void check_double(double value) {
    if (!std::isfinite(value)) {
        return;
    }
    const std::string plain = plain_number_text(value);
    const double back = number_value(plain);
    FUZZ_CHECK(number_value(padded_number_text(value)) == back);
    if (std::isinf(back)) {
        // Only the few largest doubles round up past the largest one at 15 digits.
        FUZZ_CHECK(std::fabs(value) > 1.7976931348623e308);
        return;
    }
    // 15 significant digits survive a double, but not below the normal range.
    if (std::fabs(value) >= std::numeric_limits<double>::min() || value == 0) {
        FUZZ_CHECK(plain_number_text(back) == plain);
    }
}

void check_float(float value) {
    if (!std::isfinite(value)) {
        return;
    }
    const std::string plain = plain_number_text(value);
    const double back = number_value(plain);
    FUZZ_CHECK(number_value(padded_number_text(value)) == back);
    // Seven significant digits: off by at most half a unit in the seventh.
    FUZZ_CHECK(std::fabs(back - value) <= 5e-7 * std::fabs(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_three_decimals(take<std::int32_t>(data, size));
    check_double(take<double>(data, size));
    check_float(take<float>(data, size));
    return 0;
}
