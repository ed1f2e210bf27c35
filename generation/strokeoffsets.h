#pragma once

#include "strokeoffsettables.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace frostloom {

// Where a stroke point lands from the stroke's centre, in cells.
struct StrokeOffset
{
    int dx = 0;
    int dy = 0;

    friend bool operator==(const StrokeOffset &, const StrokeOffset &) = default;
};

// Deliberately short of full precision; the angles of every tile made so far depend on it.
inline constexpr double kStrokePi = 3.14159265358979;

// The formula the strokes were first drawn with: u turns the angle (u pi) 2, and the point at
// radius r is rounded to the nearest cell, halves to even. Its cosine and sine come from the
// maths library, whose last bits differ between libraries and platforms, so the generator does
// not call it: it stays as the truth the tables were made from and are tested against.
StrokeOffset ReferenceStrokeOffset(float u, int r);

// The same for every radius 0 to kStrokeRadii - 1 at once, with one cosine and one sine.
std::array<StrokeOffset, kStrokeRadii> ReferenceStrokeOffsets(float u);

// What ReferenceStrokeOffset gives, bit for bit, for every float u with 0 <= u < 1 and r from
// 0 to kStrokeRadii - 1, read from tables instead of computed: the same on every platform, and
// with no branch a coin toss could mispredict. Each bucket of u holds at most one threshold, so
// one comparison with the end of the bucket's first piece settles the piece.
inline StrokeOffset StrokeOffsetAt(float u, int r)
{
    // Scaling by a power of two is exact, so a bucket's bounds are exact too. The mask changes
    // nothing in [0, 1); a number from 1 up to 2^23, from a source that broke its promise, gets
    // a wrong offset rather than a read outside the tables, the last piece of each radius ending
    // at infinity.
    const auto bucket =
        static_cast<std::size_t>(static_cast<int>(u * static_cast<float>(kStrokeBucketCount)))
        & (kStrokeBucketCount - 1);
    std::size_t piece = kStrokeBucketPiece[static_cast<std::size_t>(r)][bucket];
    piece += static_cast<std::size_t>(u >= kStrokePieces[piece].end);
    return {kStrokePieces[piece].dx, kStrokePieces[piece].dy};
}

} // namespace frostloom
