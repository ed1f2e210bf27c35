/*
 * Checks that PaintSwatch fills a whole SwatchCanvas and, on a larger 30 × 30 canvas, stops at the
 * inclusive corner (26, 22), leaving the pixels beyond at RgbColor's default.
 */
#include "swatch.h"

#include <gtest/gtest.h>

using namespace frostloom;

TEST(PaintSwatch, CoversExactlyTheColourBoxClientArea)
{
    SwatchCanvas swatch;
    swatch.Fill(RgbColor(0x010203));
    PaintSwatch(swatch, RgbColor(0xABCDEF));
    for (int y = 0; y < swatch.height(); ++y) {
        for (int x = 0; x < swatch.width(); ++x)
            ASSERT_EQ(swatch.pixel(x, y), RgbColor(0xABCDEF)) << x << "," << y;
    }

    // On a larger surface the box stops at (26, 22), both corners included.
    PixelCanvas<30, 30> larger;
    PaintSwatch(larger, RgbColor(0xFFFFFF));
    EXPECT_EQ(larger.pixel(26, 22), RgbColor(0xFFFFFF));
    EXPECT_EQ(larger.pixel(27, 22), RgbColor());
    EXPECT_EQ(larger.pixel(26, 23), RgbColor());
}
