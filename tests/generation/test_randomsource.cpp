/*
 * Checks the random sources and the clock helper: the built-in source must give pinned numbers for
 * seed 1, restart on reseeding, and give evenly spread multiples of 2^-24 in [0, 1); the scripted
 * source replays its list, throws once it runs out, and starts over on reseeding.
 */
#include "errors.h"
#include "randomsource.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace frostloom;

namespace {

// Takes n numbers in turn, so a second call on the same source continues the sequence rather than
// repeating it.
std::vector<float> draw(RandomSource &source, int n)
{
    std::vector<float> numbers;
    for (int i = 0; i < n; ++i)
        numbers.push_back(source.Next());
    return numbers;
}

} // namespace

TEST(BuiltinRandomSource, OneSeedOneSequenceOnEveryPlatform)
{
    BuiltinRandomSource source(1.0F);
    // Pinned: these numbers decide every tile made with seed 1, so they must never drift.
    const std::vector<float> first = draw(source, 4);
    const std::vector<float> pinned{0x1.ee87acp-1F, 0x1.afb6p-4F, 0x1.a1c2f4p-1F, 0x1.7e2bb6p-1F};
    EXPECT_EQ(first, pinned);

    source.Reseed(2.0F);
    const std::vector<float> other = draw(source, 4);
    EXPECT_NE(other, first);

    source.Reseed(1.0F);
    EXPECT_EQ(draw(source, 4), first) << "reseeding restarts the sequence";

    // The two zeros compare equal as floats, and the two seeds must also give the same numbers.
    BuiltinRandomSource negativeZero(-0.0F);
    BuiltinRandomSource zero(0.0F);
    EXPECT_EQ(draw(negativeZero, 8), draw(zero, 8));
}

TEST(BuiltinRandomSource, NumbersAre24BitFractionsSpreadEvenly)
{
    BuiltinRandomSource source(43200.5F);
    constexpr int kDraws = 160000;
    std::array<int, 16> buckets{};
    for (int i = 0; i < kDraws; ++i) {
        const float u = source.Next();
        ASSERT_GE(u, 0.0F);
        ASSERT_LT(u, 1.0F);
        // Scaling by 2^24 is exact here, so a whole result means u has no bits below 2^-24; for
        // example, 0.5 gives 8388608.
        const float scaled = u * 0x1p24F;
        ASSERT_EQ(scaled, std::floor(scaled)) << "not a multiple of 2^-24: " << u;
        // Since u < 1, u * 16 stays under 16, so the cast gives a bucket from 0 to 15.
        ++buckets[static_cast<std::size_t>(u * 16)];
    }
    for (const int count : buckets) {
        // With 160000 draws each bucket expects 10000; the bounds here are 9000 and 11000, both
        // exclusive.
        EXPECT_GT(count, kDraws / 16 * 9 / 10);
        EXPECT_LT(count, kDraws / 16 * 11 / 10);
    }
}

TEST(ScriptedRandomSource, PlaysTheListAndRestartsOnReseed)
{
    ScriptedRandomSource source({0.25F, 0.5F, 0.0F});
    EXPECT_EQ(draw(source, 3), (std::vector<float>{0.25F, 0.5F, 0.0F}));
    EXPECT_EQ(source.used(), 3u);
    EXPECT_THROW(source.Next(), RandomNumbersExhaustedError);
    source.Reseed(123.0F);
    EXPECT_EQ(source.Next(), 0.25F);
}

TEST(TimeOfDaySeconds, LiesWithinOneDay)
{
    const float seconds = TimeOfDaySeconds();
    EXPECT_GE(seconds, 0.0F);
    EXPECT_LT(seconds, 86401.0F);
}
