#include "setgenerator.h"

#include "edgeset.h"
#include "exactfloat.h"
#include "randomsource.h"
#include "strokeoffsets.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace frostloom {

namespace {

using Grid = IceGenerator::CoverageGrid;

constexpr int kLast = kTileSize - 1;
constexpr int kCellCount = kTileSize * kTileSize;
constexpr int kBorderCells = 4 * kTileSize - 4;
// The two columns (or rows) beside a seam, corners left out: they belong to the corners.
constexpr int kSeamLineCells = 2 * (kTileSize - 2);
// The outermost cells within two of a corner, counted once on the torus the tiles make.
constexpr int kCornerCells = 12;
// Centres lie this many cells either side of the seam they straddle.
constexpr int kSeamReach = 2;

constexpr int kStrokePoints = [] {
    int points = 0;
    for (const std::int16_t ring : IceGenerator::RingCounts)
        points += ring + 1;
    return points;
}();
using StrokePoints = std::array<StrokeOffset, kStrokePoints>;

bool onBorder(int x, int y)
{
    return x == 0 || y == 0 || x == kLast || y == kLast;
}

bool nearCorner(int v)
{
    return v < kSeamReach || v > kLast - kSeamReach;
}

// The part of the ice target that falls on so many of the tile's cells.
int shareOf(int target, int cells)
{
    return (target * cells + kCellCount / 2) / kCellCount;
}

// Numbers from a source, counted.
class Draws
{
public:
    explicit Draws(RandomSource &source) : m_source(source) {}

    float next()
    {
        ++m_count;
        return m_source.Next();
    }

    // A whole number from 0 to n - 1, as the plain generator scales a centre. The product is
    // exact in double and rounded once to float, as a float product is where no wider register
    // keeps it.
    int below(int n)
    {
        const float product = RoundToFloat(static_cast<double>(next()) * n);
        const auto scaled = static_cast<int>(std::floor(product));
        return std::min(scaled, n - 1);
    }

    int count() const { return m_count; }

private:
    RandomSource &m_source;
    int m_count = 0;
};

// A stroke's points around its centre, ring by ring as a plain tile's are drawn.
StrokePoints drawStroke(Draws &draws)
{
    StrokePoints points{};
    std::size_t n = 0;
    for (int r = 0; r <= IceGenerator::kMaxRadius; ++r) {
        for (int k = 0; k <= IceGenerator::RingCounts[static_cast<std::size_t>(r)]; ++k)
            points[n++] = StrokeOffsetAt(draws.next(), r);
    }
    return points;
}

// The ice cells of a tile, each counted once.
class Coverage
{
public:
    bool add(int x, int y)
    {
        std::int16_t &cell = m_cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
        if (cell != 0)
            return false;
        cell = 1;
        ++m_count;
        return true;
    }

    bool has(int x, int y) const
    {
        return m_cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] != 0;
    }

    int count() const { return m_count; }

private:
    Grid m_cells{};
    int m_count = 0;
};

// A plain tile's background: with no ice to cover, the plain generator stops once it is painted,
// having drawn one number a cell, and the source goes on from there.
void paintBackground(const ColumnSettings &columns, float seed, RandomSource &source,
                     IceCanvases &canvases)
{
    ColumnSettings backgroundOnly = columns;
    backgroundOnly[kIceColumn].percent = 0;
    IceGenerator(source, [seed] { return seed; }).Generate(backgroundOnly, canvases);
}

// The splashes every tile of a matching-edges set holds: whole strokes centred within two cells
// of a seam, wrapping, until the outermost cells carry the ice share.
Coverage matchingEdgeIce(float setSeed, int target)
{
    BuiltinRandomSource source(setSeed);
    Draws draws(source);
    Coverage ice;
    const int edgeTarget = shareOf(target, kBorderCells);
    int onEdges = 0;
    for (int stroke = 1; stroke <= IceGenerator::kMaxStrokes; ++stroke) {
        if (onEdges >= edgeTarget || ice.count() >= target)
            break;
        const int along = draws.below(kTileSize);
        const int side = draws.below(4 * kSeamReach);
        const int across = WrapToTile(side / 2 - kSeamReach);
        const bool vertical = side % 2 == 0;
        const int x0 = vertical ? across : along;
        const int y0 = vertical ? along : across;
        for (const StrokeOffset &point : drawStroke(draws)) {
            const int x = WrapToTile(x0 + point.dx);
            const int y = WrapToTile(y0 + point.dy);
            if (ice.add(x, y) && onBorder(x, y))
                ++onEdges;
        }
    }
    return ice;
}

// The shared cells joined, corner to corner included and through shared cells alone, to a cell on
// one of the tile's edges: the components that must be alike in every tile.
Coverage edgeComponents(const Coverage &shared)
{
    Coverage reached;
    std::vector<std::pair<int, int>> stack;
    for (int x = 0; x < kTileSize; ++x) {
        for (int y = 0; y < kTileSize; ++y) {
            if (onBorder(x, y) && shared.has(x, y) && reached.add(x, y))
                stack.emplace_back(x, y);
        }
    }
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx >= 0 && nx < kTileSize && ny >= 0 && ny < kTileSize && shared.has(nx, ny)
                    && reached.add(nx, ny))
                    stack.emplace_back(nx, ny);
            }
        }
    }
    return reached;
}

// Where a tile's own strokes may paint in a matching-edges set: off the outermost cells, and a
// cell away from every shared component that reaches an edge, so that no own splash joins one,
// not even corner to corner. Shared cells off those components may be joined: they reach no edge
// through anything a tile adds.
Grid openCells(const Coverage &shared)
{
    const Coverage reaching = edgeComponents(shared);
    Grid open{};
    for (int x = 1; x < kLast; ++x) {
        for (int y = 1; y < kLast; ++y) {
            bool clear = true;
            for (int dx = -1; dx <= 1 && clear; ++dx) {
                for (int dy = -1; dy <= 1 && clear; ++dy)
                    clear = !reaching.has(x + dx, y + dy);
            }
            open[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = clear ? 1 : 0;
        }
    }
    return open;
}

// A seam's ice in the seam's own frame: across it from -11 to 10, the seam lying between -1 and
// 0; along it from 1 to 30.
struct SeamCell
{
    int across = 0;
    int along = 0;
};

struct EdgeSetShared
{
    TileCanvas background; // the set's: its outermost rows and columns go to the tiles' edges
    Coverage corners;      // wrapped, as every tile has all four
    // [0] the vertical seams, [1] the horizontal ones; then the kind.
    std::array<std::array<std::vector<SeamCell>, 2>, 2> seams;
};

// Whole strokes from a corner, wrapping, until the outermost cells near it carry the ice share.
Coverage cornerIce(Draws &draws, int target)
{
    Coverage ice;
    const int cornerTarget = shareOf(target, kCornerCells);
    int onCorners = 0;
    for (int stroke = 1; stroke <= IceGenerator::kMaxStrokes && onCorners < cornerTarget;
         ++stroke) {
        const int x0 = WrapToTile(draws.below(2 * kSeamReach) - kSeamReach);
        const int y0 = WrapToTile(draws.below(2 * kSeamReach) - kSeamReach);
        for (const StrokeOffset &point : drawStroke(draws)) {
            const int x = WrapToTile(x0 + point.dx);
            const int y = WrapToTile(y0 + point.dy);
            if (ice.add(x, y) && onBorder(x, y) && nearCorner(x) && nearCorner(y))
                ++onCorners;
        }
    }
    return ice;
}

// Whole strokes across one seam of one kind until its two lines carry the ice share. A stroke
// that would reach the outermost cells of the two edges across is dropped: those cells belong to
// edges of their own, and past them the splash would be cut where a kind changes.
std::vector<SeamCell> seamIce(Draws &draws, int target, bool vertical)
{
    std::vector<SeamCell> cells;
    // Indexed [across + kTileSize / 2][along]: across stays within -11 to 10.
    Coverage seen;
    const int lineTarget = shareOf(target, kSeamLineCells);
    int onLines = 0;
    for (int stroke = 1; stroke <= IceGenerator::kMaxStrokes && onLines < lineTarget; ++stroke) {
        const int across0 = draws.below(2 * kSeamReach) - kSeamReach;
        const int along0 = 1 + draws.below(kTileSize - 2);
        const StrokePoints points = drawStroke(draws);
        const auto alongOf = [&](const StrokeOffset &p) {
            return along0 + (vertical ? p.dy : p.dx);
        };
        if (!std::all_of(points.begin(), points.end(), [&](const StrokeOffset &p) {
                return alongOf(p) >= 1 && alongOf(p) <= kLast - 1;
            }))
            continue;
        for (const StrokeOffset &point : points) {
            const SeamCell cell{across0 + (vertical ? point.dx : point.dy), alongOf(point)};
            if (!seen.add(cell.across + kTileSize / 2, cell.along))
                continue;
            cells.push_back(cell);
            if (cell.across == -1 || cell.across == 0)
                ++onLines;
        }
    }
    return cells;
}

// The set's background first, then the corners, then each seam's kinds, all from the set's seed.
std::unique_ptr<EdgeSetShared> edgeSetShared(const ColumnSettings &columns, float setSeed,
                                             int target)
{
    auto shared = std::make_unique<EdgeSetShared>();
    BuiltinRandomSource source;
    {
        const auto canvases = std::make_unique<IceCanvases>();
        paintBackground(columns, setSeed, source, *canvases);
        shared->background = canvases->tile;
    }
    Draws draws(source);
    shared->corners = cornerIce(draws, target);
    for (int orientation = 0; orientation < 2; ++orientation) {
        for (int kind = 0; kind < 2; ++kind) {
            shared->seams[static_cast<std::size_t>(orientation)][static_cast<std::size_t>(kind)] =
                seamIce(draws, target, orientation == 0);
        }
    }
    return shared;
}

// The tile's outermost cells as the set has them for its kinds, background and ice; the ice goes
// into the coverage, to be painted with the rest.
void paintEdges(const EdgeSetShared &shared, EdgeKinds kinds, TileCanvas &tile, Coverage &ice)
{
    const TileCanvas &set = shared.background;
    // A kind takes the set background's outermost line, the other kind the line inside it.
    for (int v = 1; v < kLast; ++v) {
        tile.Plot(0, v, set.pixel(kinds.west, v));
        tile.Plot(kLast, v, set.pixel(kLast - kinds.east, v));
        tile.Plot(v, 0, set.pixel(v, kinds.north));
        tile.Plot(v, kLast, set.pixel(v, kLast - kinds.south));
    }
    for (const int x : {0, kLast}) {
        for (const int y : {0, kLast})
            tile.Plot(x, y, set.pixel(x, y));
    }
    for (int x = 0; x < kTileSize; ++x) {
        for (int y = 0; y < kTileSize; ++y) {
            if (shared.corners.has(x, y))
                ice.add(x, y);
        }
    }
    const auto &vertical = shared.seams[0];
    const auto &horizontal = shared.seams[1];
    for (const SeamCell &cell : vertical[static_cast<std::size_t>(kinds.west)]) {
        if (cell.across >= 0)
            ice.add(cell.across, cell.along);
    }
    for (const SeamCell &cell : vertical[static_cast<std::size_t>(kinds.east)]) {
        if (cell.across < 0)
            ice.add(kTileSize + cell.across, cell.along);
    }
    for (const SeamCell &cell : horizontal[static_cast<std::size_t>(kinds.north)]) {
        if (cell.across >= 0)
            ice.add(cell.along, cell.across);
    }
    for (const SeamCell &cell : horizontal[static_cast<std::size_t>(kinds.south)]) {
        if (cell.across < 0)
            ice.add(cell.along, kTileSize + cell.across);
    }
}

// A plain tile is flat ice when its four background percents add up to 0; so is a set's.
bool isFlat(const ColumnSettings &columns)
{
    int total = 0;
    for (int j = 0; j < kIceColumn; ++j)
        total += columns[static_cast<std::size_t>(j)].percent;
    return total == 0;
}

} // namespace

GenerationStats GenerateSetTile(const SetTile &tile, const ColumnSettings &columns,
                                IceCanvases &canvases)
{
    assert(tile.index >= 1 && (tile.mode != SetMode::EdgeSet || tile.index <= kEdgeSetSize));
    if (isFlat(columns)) {
        BuiltinRandomSource source;
        return IceGenerator(source, [&tile] { return tile.tileSeed; }).Generate(columns, canvases);
    }
    const int target = IceTargetCells(columns);

    Coverage ice;
    Grid open{};
    std::unique_ptr<EdgeSetShared> edgeSet;
    if (tile.mode == SetMode::MatchingEdges) {
        ice = matchingEdgeIce(tile.setSeed, target);
        open = openCells(ice);
    } else {
        edgeSet = edgeSetShared(columns, tile.setSeed, target);
        for (int x = 1; x < kLast; ++x)
            std::fill(open[static_cast<std::size_t>(x)].begin() + 1,
                      open[static_cast<std::size_t>(x)].end() - 1, std::int16_t{1});
    }

    BuiltinRandomSource source;
    paintBackground(columns, tile.tileSeed, source, canvases);
    TileCanvas &canvas = canvases.tile;
    if (edgeSet)
        paintEdges(*edgeSet, EdgeKindsOf(tile.index - 1), canvas, ice);
    const RgbColor iceColour = columns[kIceColumn].colour;
    for (int x = 0; x < kTileSize; ++x) {
        for (int y = 0; y < kTileSize; ++y) {
            if (ice.has(x, y))
                canvas.Plot(x, y, iceColour);
        }
    }

    GenerationStats stats;
    Draws draws(source);
    const auto ownStrokes = [&] {
        for (int stroke = 1; stroke <= IceGenerator::kMaxStrokes; ++stroke) {
            if (ice.count() >= target)
                return;
            const int x0 = 1 + draws.below(kTileSize - 2);
            const int y0 = 1 + draws.below(kTileSize - 2);
            ++stats.strokes;
            for (int r = 0; r <= IceGenerator::kMaxRadius; ++r) {
                for (int k = 0; k <= IceGenerator::RingCounts[static_cast<std::size_t>(r)]; ++k) {
                    const StrokeOffset offset = StrokeOffsetAt(draws.next(), r);
                    const int x = x0 + offset.dx;
                    const int y = y0 + offset.dy;
                    if (x < 0 || x > kLast || y < 0 || y > kLast
                        || open[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] == 0
                        || !ice.add(x, y))
                        continue;
                    canvas.Plot(x, y, iceColour);
                    if (ice.count() >= target)
                        return;
                }
            }
        }
    };
    ownStrokes();
    CopyTileToPreview(canvas, canvases.preview);
    stats.uniforms = kCellCount + draws.count();
    stats.covered = ice.count();
    return stats;
}

} // namespace frostloom
