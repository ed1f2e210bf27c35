/*
 * Paints a 32 by 32 ice tile and an eight-by-eight repeat of it in the preview from five column
 * settings, drawing every uniform from the given RandomSource after reseeding it. The background
 * comes first: each of the 1024 cells takes one uniform and picks one of the first four colours by
 * the cumulative shares of their percents, or takes the ice colour when those percents sum to
 * zero. Ice is then laid in strokes of rings of points around a random centre, wrapping at the
 * tile's edges, until the count of distinct covered cells reaches the ice column's share of 1024.
 * GenerationStats counts uniforms and strokes and reports the cells covered.
 */
#include "referencegenerator.h"

#include "errors.h"

#include <cfenv>
#include <cmath>
#include <cstdint>

namespace frostloom::reference {

namespace {

// Round to nearest, halves to even: what nearbyint does in the default rounding mode.
double roundEven(double x)
{
    return std::nearbyint(x);
}

void plotCell(IceCanvases &canvases, int x, int y, RgbColor colour)
{
    // Each cell is repeated at every 32-pixel offset, eight times on each axis, which gives 64
    // copies in the preview.
    for (int a = 0; a <= 7; ++a) {
        for (int b = 0; b <= 7; ++b)
            canvases.preview.Plot(x + 32 * a, y + 32 * b, colour);
    }
    canvases.tile.Plot(x, y, colour);
}

std::int16_t add16(std::int16_t a, std::int16_t b)
{
    // The sum is taken in int so the range check sees the true value before narrowing; for
    // example, 32767 plus 1 gives 32768 and throws.
    const int sum = a + b;
    if (sum < -32768 || sum > 32767)
        throw OverflowError("five-column sum");
    return static_cast<std::int16_t>(sum);
}

} // namespace

GenerationStats ReferenceGenerate(const ColumnSettings &columns, IceCanvases &canvases,
                                  RandomSource &source, float seed)
{
    // Fixes the rounding mode that nearbyint uses in roundEven, so halves go to even whatever the
    // caller's environment.
    std::fesetround(FE_TONEAREST);
    GenerationStats stats;
    // Every uniform passes through here, so stats.uniforms counts them all.
    auto next = [&] {
        ++stats.uniforms;
        return source.Next();
    };
    source.Reseed(seed);

    std::int16_t percent[6] = {};
    for (int j = 0; j < 5; ++j)
        percent[j] = columns[j].percent;

    // The four background percents are added one at a time in float; for example, 10, 13, 17 and
    // 20 give 60.
    float backgroundTotal = 0;
    backgroundTotal = backgroundTotal + percent[0];
    backgroundTotal = backgroundTotal + percent[1];
    backgroundTotal = backgroundTotal + percent[2];
    backgroundTotal = backgroundTotal + percent[3];

    float share[6] = {};
    // Shares are fractions of the background total, such as 10/60 and 13/60; a zero total leaves
    // every share at zero.
    for (int j = 0; j <= 3; ++j) {
        if (backgroundTotal == 0)
            share[j] = 0;
        else
            share[j] = static_cast<float>(percent[j]) / backgroundTotal;
    }

    for (int x = 0; x <= 31; ++x) {
        for (int y = 0; y <= 31; ++y) {
            const float u = next();
            std::int16_t colourIndex;
            // The thresholds are cumulative: with shares of about 0.167, 0.217 and 0.283, u = 0.3
            // passes 0.167 but falls under 0.383, so it picks colour 1.
            if (u < share[0])
                colourIndex = 0;
            else if (u < share[0] + share[1])
                colourIndex = 1;
            else if (u < (share[0] + share[1]) + share[2])
                colourIndex = 2;
            else
                colourIndex = 3;
            // A zero background total paints every cell in the ice colour, still using one uniform
            // per cell.
            if (backgroundTotal == 0)
                colourIndex = 4;
            plotCell(canvases, x, y, columns[colourIndex].colour);
        }
    }
    // With no background total no ice is laid, and the function returns after 1024 uniforms and no
    // strokes.
    if (backgroundTotal == 0)
        return stats;

    std::int16_t fiveColumnSum = percent[0];
    fiveColumnSum = add16(fiveColumnSum, percent[1]);
    fiveColumnSum = add16(fiveColumnSum, percent[2]);
    fiveColumnSum = add16(fiveColumnSum, percent[3]);
    fiveColumnSum = add16(fiveColumnSum, percent[4]);
    if (fiveColumnSum == 0)
        throw DivisionByZeroError("five-column sum");
    // The ice's share of 1024 cells, rounded half to even; for example, percents summing to 100
    // with ice at 40 give 409.6, which rounds to 410.
    const double target = roundEven(static_cast<double>(percent[4]) / fiveColumnSum * 1024);
    if (target < -32768 || target > 32767)
        throw OverflowError("ice target");
    const auto iceTarget = static_cast<std::int16_t>(target);

    // covered counts distinct cells; coverageGrid marks each cell once, so a cell struck twice
    // counts once.
    std::int16_t covered = 0;
    std::int16_t coverageGrid[33][33] = {};
    std::int16_t ringCounts[11] = {};

    for (int stroke = 1; stroke <= 384; ++stroke) {
        // Checked before a centre is drawn, so a target already met, such as zero, spends no
        // uniforms on a stroke.
        if (covered >= iceTarget) {
            stats.covered = covered;
            return stats;
        }
        const float x0 = std::floor(next() * 32);
        const float y0 = std::floor(next() * 32);
        ++stats.strokes;
        // Points per ring, indexed by radius; k runs up to the count inclusive, so each ring gets
        // one more point than listed: 39 points and 41 uniforms per full stroke.
        const std::int16_t rings[10] = {1, 5, 6, 5, 4, 3, 2, 1, 1, 1};
        for (int r = 0; r <= 9; ++r)
            ringCounts[r] = rings[r];

        for (int r = 0; r <= 9; ++r) {
            for (int k = 0; k <= ringCounts[r]; ++k) {
                const double angle = (static_cast<double>(next()) * 3.14159265358979) * 2;
                const auto dx = static_cast<std::int16_t>(roundEven(r * std::cos(angle)));
                const auto dy = static_cast<std::int16_t>(roundEven(r * std::sin(angle)));
                int x = static_cast<int>(x0 + dx);
                int y = static_cast<int>(y0 + dy);
                // One wrap per axis is enough, because the centre is 0 to 31 and an offset is at
                // most 9 in size.
                if (x < 0)
                    x = x + 32;
                if (x > 31)
                    x = x - 32;
                if (y < 0)
                    y = y + 32;
                if (y > 31)
                    y = y - 32;
                plotCell(canvases, x, y, columns[4].colour);
                if (coverageGrid[x][y] == 0) {
                    covered = static_cast<std::int16_t>(covered + 1);
                    coverageGrid[x][y] = 1;
                }
                // Stops in mid-stroke once the target is reached, so the remaining points draw no
                // uniforms.
                if (covered >= iceTarget) {
                    stats.covered = covered;
                    return stats;
                }
            }
        }
    }
    // After the last stroke the target may still be unmet, and covered then reports how far it
    // got.
    stats.covered = covered;
    return stats;
}

} // namespace frostloom::reference
