/*
 * Property tests for sets of tiles. makeSet generates tiles 1 to n from one set seed, each on
 * fresh canvases, and the checks then read the ice back by colour. In matching-edges mode, the ice
 * reaching a tile's border, with everything connected to it, must be identical in every tile while
 * the tiles still differ. In edge-set mode, each border line must equal the same border of every
 * tile with the same edge kind. Both modes also require that the counted ice equals the reported
 * coverage, that each tile reaches its share or the stroke limit, and that the preview repeats the
 * tile.
 */
#include "setgenerator.h"

#include "edgeset.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace frostloom {
namespace {

// Index of the last row and column, used for border tests and bounds checks.
constexpr int kLast = kTileSize - 1;

// Ice and each background in a colour of its own, so that a tile's ice is its ice-coloured cells.
ColumnSettings distinctColumns(std::array<std::int16_t, kColumnCount> percents)
{
    // A column's colour is (40k, 255, 40k): for example, k = 0 gives (0, 255, 0) and k = 2 gives
    // (80, 255, 80), so in every instantiated case a cell's colour names its column.
    ColumnSettings columns;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const auto level = static_cast<std::uint8_t>(40 * k);
        columns[k] = {RgbColor::fromComponents(level, 255, level), percents[k]};
    }
    return columns;
}

// One instantiated case: the mode, the seed shared by the set's tiles, and the percentage given to
// each column.
struct SetCase
{
    const char *name;
    SetMode mode;
    float setSeed;
    std::array<std::int16_t, kColumnCount> percents;
};

// Lets gtest print a failing case by its name.
void PrintTo(const SetCase &c, std::ostream *os)
{
    *os << c.name;
}

struct MadeTile
{
    // Each tile gets canvases of its own, allocated once per MadeTile.
    std::unique_ptr<IceCanvases> canvases = std::make_unique<IceCanvases>();
    GenerationStats stats;
};

class SetProperty : public testing::TestWithParam<SetCase>
{
protected:
    std::vector<MadeTile> makeSet(int count) const
    {
        const SetCase &c = GetParam();
        // Tiles are numbered from 1, and tile i's own seed is setSeed + i: with set seed 7, tile 3
        // gets 10.
        std::vector<MadeTile> tiles(static_cast<std::size_t>(count));
        for (int i = 1; i <= count; ++i) {
            MadeTile &made = tiles[static_cast<std::size_t>(i - 1)];
            // Canvases are reset before each generation, because GenerateSetTile draws onto
            // whatever they hold.
            ResetCanvases(*made.canvases, columns()[kIceColumn].colour);
            made.stats = GenerateSetTile({c.mode, c.setSeed, i, c.setSeed + static_cast<float>(i)},
                                         columns(), *made.canvases);
        }
        return tiles;
    }

    // Rebuilt from the case's percents on each call, giving the same settings every time.
    ColumnSettings columns() const { return distinctColumns(GetParam().percents); }

    // A cell counts as ice only when its colour equals the ice column's colour, which
    // distinctColumns keeps apart from every background.
    bool isIce(const TileCanvas &tile, int x, int y) const
    {
        return tile.pixel(x, y) == columns()[kIceColumn].colour;
    }

    // Every tile stops as a plain one does: at its share, counted on its own cells, or at the
    // stroke limit; and the count it gives is the ice it has.
    void expectShareOrStrokeLimit(const std::vector<MadeTile> &tiles) const
    {
        // The share each tile must reach, taken from the same column settings the tiles were made
        // with.
        const int target = IceTargetCells(columns());
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            SCOPED_TRACE("tile " + std::to_string(i + 1));
            int ice = 0;
            for (int x = 0; x < kTileSize; ++x) {
                for (int y = 0; y < kTileSize; ++y)
                    ice += isIce(tiles[i].canvases->tile, x, y) ? 1 : 0;
            }
            // The cells counted here must equal what the generator reported as covered.
            EXPECT_EQ(ice, tiles[i].stats.covered);
            // Either the share was met, or the stroke count reached its maximum; the dense case
            // depends on the second branch.
            EXPECT_TRUE(ice >= target || tiles[i].stats.strokes == IceGenerator::kMaxStrokes)
                << ice << " of " << target << " cells after " << tiles[i].stats.strokes
                << " strokes";
            EXPECT_TRUE(CanvasesAgree(*tiles[i].canvases));
        }
    }

    // The preview must repeat the tile in both directions: preview pixel (x, y) must equal tile
    // pixel (x % kTileSize, y % kTileSize).
    static bool CanvasesAgree(const IceCanvases &canvases)
    {
        for (int y = 0; y < kPreviewSize; ++y) {
            for (int x = 0; x < kPreviewSize; ++x) {
                if (canvases.preview.pixel(x, y)
                    != canvases.tile.pixel(x % kTileSize, y % kTileSize))
                    return false;
            }
        }
        return true;
    }
};

using Mask = std::array<std::array<bool, kTileSize>, kTileSize>;

// The ice cells whose component, corner to corner included, reaches one of the tile's edges.
Mask edgeComponents(const std::function<bool(int, int)> &isIce)
{
    // Flood fill from every ice cell on the border, using an explicit stack instead of recursion.
    Mask reached{};
    std::vector<std::pair<int, int>> stack;
    for (int x = 0; x < kTileSize; ++x) {
        for (int y = 0; y < kTileSize; ++y) {
            if ((x == 0 || y == 0 || x == kLast || y == kLast) && isIce(x, y)) {
                reached[x][y] = true;
                stack.emplace_back(x, y);
            }
        }
    }
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        // Visits the eight neighbours plus the cell itself; the cell itself is already marked, so
        // it is skipped.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const int nx = x + dx;
                const int ny = y + dy;
                // The bounds check comes first, so reached is never indexed outside the tile.
                if (nx < 0 || ny < 0 || nx > kLast || ny > kLast || reached[nx][ny]
                    || !isIce(nx, ny))
                    continue;
                // Marking a cell before pushing it keeps each cell on the stack at most once.
                reached[nx][ny] = true;
                stack.emplace_back(nx, ny);
            }
        }
    }
    return reached;
}

class MatchingEdgesProperty : public SetProperty
{
};

TEST_P(MatchingEdgesProperty, EdgeComponentsAreAlikeAndTheRestIsEachTilesOwn)
{
    const std::vector<MadeTile> tiles = makeSet(6);
    std::vector<Mask> masks;
    for (const MadeTile &made : tiles) {
        masks.push_back(
            edgeComponents([&](int x, int y) { return isIce(made.canvases->tile, x, y); }));
    }
    int edgeCells = 0;
    // Counts on the first tile alone; since every later mask must equal it, the count holds for
    // all of them.
    for (const auto &column : masks.front()) {
        for (const bool cell : column)
            edgeCells += cell ? 1 : 0;
    }
    EXPECT_GT(edgeCells, 0) << "no ice reaches an edge, so nothing was shared";
    for (std::size_t i = 1; i < tiles.size(); ++i) {
        SCOPED_TRACE("tile " + std::to_string(i + 1));
        EXPECT_EQ(masks[i], masks.front());
        // Equal edge masks together with unequal tiles show that the rest of each tile's ice is
        // its own.
        EXPECT_FALSE(tiles[i].canvases->tile == tiles.front().canvases->tile);
    }
    expectShareOrStrokeLimit(tiles);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, MatchingEdgesProperty,
    testing::Values(SetCase{"DefaultShares", SetMode::MatchingEdges, 1.0F, {10, 13, 17, 20, 40}},
                    SetCase{"OtherSeed", SetMode::MatchingEdges, 43200.5F, {10, 13, 17, 20, 40}},
                    SetCase{"SparseIce", SetMode::MatchingEdges, 7.0F, {25, 25, 25, 25, 8}},
                    // More ice than the open cells hold: the stroke limit ends every tile.
                    SetCase{"DenseIce", SetMode::MatchingEdges, 3.0F, {5, 5, 5, 5, 80}},
                    SetCase{"OneBackground", SetMode::MatchingEdges, 12.0F, {60, 0, 0, 0, 40}}),
    [](const testing::TestParamInfo<SetCase> &info) { return std::string(info.param.name); });

class EdgeSetProperty : public SetProperty
{
};

TEST_P(EdgeSetProperty, OutermostLinesFollowTheirEdgesKind)
{
    // One tile for each member of the edge set; tile i's kinds come from EdgeKindsOf(i - 1)'s
    // zero-based index i.
    const std::vector<MadeTile> tiles = makeSet(kEdgeSetSize);
    using Line = std::array<RgbColor, kTileSize>;
    struct Side
    {
        const char *name;
        int (*kind)(const EdgeKinds &);
        RgbColor (*pixel)(const TileCanvas &, int);
    };
    const Side sides[] = {
        {"north", [](const EdgeKinds &k) { return k.north; },
         [](const TileCanvas &t, int v) { return t.pixel(v, 0); }},
        {"east", [](const EdgeKinds &k) { return k.east; },
         [](const TileCanvas &t, int v) { return t.pixel(kLast, v); }},
        {"south", [](const EdgeKinds &k) { return k.south; },
         [](const TileCanvas &t, int v) { return t.pixel(v, kLast); }},
        {"west", [](const EdgeKinds &k) { return k.west; },
         [](const TileCanvas &t, int v) { return t.pixel(0, v); }},
    };
    for (const Side &side : sides) {
        SCOPED_TRACE(side.name);
        // One slot per edge kind: the first tile of a kind fixes the expected line, and each later
        // tile of that kind must match it.
        std::array<std::optional<Line>, 2> lineOfKind;
        for (int i = 0; i < kEdgeSetSize; ++i) {
            SCOPED_TRACE("tile " + std::to_string(i + 1));
            Line line{};
            for (int v = 0; v < kTileSize; ++v)
                line[static_cast<std::size_t>(v)] = side.pixel(tiles[i].canvases->tile, v);
            // The kind indexes two slots, so it has to be 0 or 1.
            auto &expected = lineOfKind[static_cast<std::size_t>(side.kind(EdgeKindsOf(i)))];
            if (!expected)
                expected = line;
            EXPECT_EQ(line, *expected);
        }
        // The lines of the two kinds must differ along each side.
        EXPECT_NE(lineOfKind[0], lineOfKind[1]);
    }
    for (std::size_t i = 1; i < tiles.size(); ++i)
        EXPECT_FALSE(tiles[i].canvases->tile == tiles.front().canvases->tile);
    expectShareOrStrokeLimit(tiles);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, EdgeSetProperty,
    testing::Values(SetCase{"DefaultShares", SetMode::EdgeSet, 1.0F, {10, 13, 17, 20, 40}},
                    SetCase{"OtherSeed", SetMode::EdgeSet, 43200.5F, {10, 13, 17, 20, 40}},
                    SetCase{"SparseIce", SetMode::EdgeSet, 7.0F, {25, 25, 25, 25, 8}},
                    SetCase{"DenseIce", SetMode::EdgeSet, 3.0F, {5, 5, 5, 5, 80}},
                    // One background colour: only the seams' ice tells the kinds apart.
                    SetCase{"OneBackground", SetMode::EdgeSet, 12.0F, {60, 0, 0, 0, 40}}),
    [](const testing::TestParamInfo<SetCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace frostloom
