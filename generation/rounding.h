#pragma once

#include <cmath>
#include <cstdint>

namespace frostloom {

// The nearest whole number, an exact half going to the even neighbour (2.5 gives 2, -1.5 gives
// -2), without a range check. Unlike nearbyint it does not depend on the floating-point rounding
// mode, and it needs no instruction set beyond the baseline: the generator calls it twice per
// point, and floor() without SSE4.1 costs more than the rest of the point.
inline double RoundHalfEven(double x)
{
    // From 2^52 on every double is whole already; NaN and infinities fall through unchanged.
    if (!(std::fabs(x) < 0x1p52))
        return x;
    const auto whole = static_cast<std::int64_t>(x);        // towards zero
    const double fraction = x - static_cast<double>(whole); // exact, and inside (-1, 1)
    const std::int64_t odd = whole & 1;
    // Comparisons as numbers rather than branches: whether a fraction passes a half is a coin
    // toss, which a branch predictor loses half the time.
    const std::int64_t rounded = whole + static_cast<std::int64_t>(fraction > 0.5)
                                 - static_cast<std::int64_t>(fraction < -0.5)
                                 + (static_cast<std::int64_t>(fraction == 0.5) & odd)
                                 - (static_cast<std::int64_t>(fraction == -0.5) & odd);
    return static_cast<double>(rounded);
}

} // namespace frostloom
