/*
 * Computes stroke offsets straight from the formula, with the maths library's cosine and sine. The
 * table-driven lookup is tested against this result.
 */
#include "strokeoffsets.h"

#include "rounding.h"

#include <cmath>

namespace frostloom {

namespace {

struct Direction
{
    double cosine;
    double sine;
};

Direction directionOf(float u)
{
    // The order of the multiplications, times pi and then times two, is kept as written so the
    // double matches the formula bit for bit.
    const double angle = (static_cast<double>(u) * kStrokePi) * 2.0;
    return {std::cos(angle), std::sin(angle)};
}

StrokeOffset offsetAt(const Direction &direction, int r)
{
    // Radius zero is the stroke's centre, whatever the direction.
    if (r == 0)
        return {};
    return {static_cast<int>(RoundHalfEven(r * direction.cosine)),
            static_cast<int>(RoundHalfEven(r * direction.sine))};
}

} // namespace

StrokeOffset ReferenceStrokeOffset(float u, int r)
{
    return offsetAt(directionOf(u), r);
}

std::array<StrokeOffset, kStrokeRadii> ReferenceStrokeOffsets(float u)
{
    // One cosine and one sine serve every radius.
    const Direction direction = directionOf(u);
    std::array<StrokeOffset, kStrokeRadii> offsets;
    for (int r = 0; r < kStrokeRadii; ++r)
        offsets[static_cast<std::size_t>(r)] = offsetAt(direction, r);
    return offsets;
}

} // namespace frostloom
