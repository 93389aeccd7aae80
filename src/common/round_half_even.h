#pragma once

#include <cmath>

namespace ombrax {

// Rounds to the nearest whole number, a half going to the even neighbour, independent of the
// floating-point environment's rounding mode.
inline double round_half_even(double x) {
    const double lower = std::floor(x);
    const double fraction = x - lower;
    if (fraction > 0.5) {
        return lower + 1.0;
    }
    if (fraction < 0.5) {
        return lower;
    }
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

}  // namespace ombrax
