#pragma once

#include "canvas.h"
#include "colorcolumn.h"
#include "randomsource.h"
#include "rgbcolor.h"

#include <array>
#include <cstdint>
#include <functional>

namespace frostloom {

// What one generation did.
struct GenerationStats
{
    int uniforms = 0; // uniform numbers drawn
    int strokes = 0;  // strokes begun: a stroke begins when its centre is drawn
    int covered = 0;  // distinct cells the ice covered

    friend bool operator==(const GenerationStats &, const GenerationStats &) = default;
};

// The cells the ice covers before its strokes stop: the ice percent's part of the five percents'
// sum, of the 1,024 cells, rounded half to even. Throws OverflowError when the sum or the target
// does not fit 16 bits, DivisionByZeroError when the percents add up to 0.
std::int16_t IceTargetCells(const ColumnSettings &columns);

// Paints a random ice tile: a background picked cell by cell in proportion to the four
// background percents, then round ice strokes that wrap around the edges until the ice covers
// its share of the cells or 384 strokes have been thrown.
//
// The result is exact to the number for a given sequence of uniform numbers: the numeric
// types, the order of the draws and the stop rules are part of what the tool promises.
class IceGenerator
{
public:
    using SeedSupplier = std::function<float()>;

    static constexpr int kMaxStrokes = 384;
    static constexpr int kMaxRadius = 9;
    // Points per stroke at each radius, minus one: the point loop includes its upper bound, so
    // a stroke paints 39 points, two of them on its centre.
    static constexpr std::array<std::int16_t, kMaxRadius + 1> RingCounts{1, 5, 6, 5, 4,
                                                                         3, 2, 1, 1, 1};

    // Which cells the ice has covered in this generation, indexed [x][y]: 0 not yet, 1 covered.
    using CoverageGrid = std::array<std::array<std::int16_t, kTileSize>, kTileSize>;

    // The seed is asked for once per generation; by default it is the time of day.
    explicit IceGenerator(RandomSource &source, SeedSupplier seed = TimeOfDaySeconds);

    // Paints over the canvases without resetting them first. Throws OverflowError or
    // DivisionByZeroError when the ice target cannot be formed (always after the background is
    // painted), and whatever the source throws; the canvases then keep what was painted.
    GenerationStats Generate(const ColumnSettings &columns, IceCanvases &canvases);

private:
    RandomSource &m_source;
    SeedSupplier m_seed;
};

} // namespace frostloom
