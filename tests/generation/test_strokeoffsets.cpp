#include "strokeoffsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

using namespace frostloom;

namespace frostloom {

void PrintTo(const StrokeOffset &offset, std::ostream *os)
{
    *os << "(" << offset.dx << ", " << offset.dy << ")";
}

} // namespace frostloom

namespace {

constexpr float kLargestBelowOne = 1.0F - 0x1p-24F;

float below(float u)
{
    return std::nextafter(u, 0.0F);
}

// The pieces of one radius, in order of u: each begins where the one before it ends.
std::vector<StrokePiece> piecesOf(int r)
{
    std::vector<StrokePiece> pieces;
    std::size_t p = kStrokeBucketPiece[static_cast<std::size_t>(r)][0];
    do {
        pieces.push_back(kStrokePieces[p]);
    } while (std::isfinite(kStrokePieces[p++].end));
    return pieces;
}

class StrokeOffsetRadius : public ::testing::TestWithParam<int>
{
};

} // namespace

// The lookup and the formula it replaces agree on the first and the last float of every piece,
// and a piece begins only where the formula's offset really changes.
TEST_P(StrokeOffsetRadius, EveryPieceMatchesTheFormulaAtBothEnds)
{
    const int r = GetParam();
    float start = 0.0F;
    for (const StrokePiece &piece : piecesOf(r)) {
        const float last = std::isfinite(piece.end) ? below(piece.end) : kLargestBelowOne;
        SCOPED_TRACE(testing::Message() << "piece from " << std::hexfloat << start);
        ASSERT_LE(start, last);
        EXPECT_EQ(StrokeOffsetAt(start, r), ReferenceStrokeOffset(start, r));
        EXPECT_EQ(StrokeOffsetAt(last, r), ReferenceStrokeOffset(last, r));
        EXPECT_EQ(StrokeOffsetAt(start, r), (StrokeOffset{piece.dx, piece.dy}));
        if (start != 0.0F) {
            EXPECT_NE(ReferenceStrokeOffset(below(start), r), ReferenceStrokeOffset(start, r));
        }
        start = piece.end;
    }
}

// The floats where an index over u goes wrong first: both zeros, those too small to turn the
// angle, the bounds of every bucket and the float on either side of them, and the top of [0, 1).
TEST_P(StrokeOffsetRadius, EdgesOfUAndOfEveryBucketMatchTheFormula)
{
    const int r = GetParam();
    std::vector<float> numbers{0.0F,
                               -0.0F,
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(),
                               0x1p-24F,
                               0.5F,
                               kLargestBelowOne};
    for (std::size_t b = 1; b < kStrokeBucketCount; ++b) {
        const float bound = static_cast<float>(b) / static_cast<float>(kStrokeBucketCount);
        numbers.insert(numbers.end(), {below(bound), bound, std::nextafter(bound, 1.0F)});
    }
    for (const float u : numbers)
        EXPECT_EQ(StrokeOffsetAt(u, r), ReferenceStrokeOffset(u, r)) << std::hexfloat << u;
}

INSTANTIATE_TEST_SUITE_P(StrokeOffsets, StrokeOffsetRadius, ::testing::Range(0, kStrokeRadii));

// Pinned without the maths library, so a table made from a wrong formula shows even where the
// formula is wrong too: u = 1/4 turns a little short of a quarter, pi being cut short, and still
// lands on the axis.
TEST(StrokeOffsets, QuarterTurnsLandOnTheAxes)
{
    for (int r = 1; r < kStrokeRadii; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(StrokeOffsetAt(0.0F, r), (StrokeOffset{r, 0}));
        EXPECT_EQ(StrokeOffsetAt(0.25F, r), (StrokeOffset{0, r}));
        EXPECT_EQ(StrokeOffsetAt(0.5F, r), (StrokeOffset{-r, 0}));
        EXPECT_EQ(StrokeOffsetAt(0.75F, r), (StrokeOffset{0, -r}));
        EXPECT_EQ(StrokeOffsetAt(kLargestBelowOne, r), (StrokeOffset{r, 0}));
    }
}
