#include "icegenerator.h"

#include "errors.h"
#include "exactfloat.h"
#include "strokeoffsets.h"

#include <cmath>
#include <limits>
#include <string>

namespace frostloom {

namespace {

constexpr int kCellCount = kTileSize * kTileSize;
static_assert(kStrokeRadii == IceGenerator::kMaxRadius + 1);

// The generator paints cells into the tile only and brings the preview level with it once, on
// the way out, however the generation ends. Painting every cell's 64 copies as it goes would
// write a million pixels; the copy writes 65,536 and leaves the preview exactly as cell-by-cell
// painting would, because the background phase paints cells in a known order and every later
// cell lies among those.
class PreviewSync
{
public:
    explicit PreviewSync(IceCanvases &canvases) : m_canvases(canvases) {}
    PreviewSync(const PreviewSync &) = delete;
    PreviewSync &operator=(const PreviewSync &) = delete;

    ~PreviewSync()
    {
        if (m_backgroundCells == kCellCount) {
            CopyTileToPreview(m_canvases.tile, m_canvases.preview);
            return;
        }
        // Stopped inside the background phase: only the cells painted so far may change.
        for (int i = 0; i < m_backgroundCells; ++i) {
            const int x = i / kTileSize;
            const int y = i % kTileSize;
            PlotCell(m_canvases, x, y, m_canvases.tile.pixel(x, y));
        }
    }

    void backgroundCellPainted() { ++m_backgroundCells; }

private:
    IceCanvases &m_canvases;
    int m_backgroundCells = 0;
};

bool fitsInt16(int value)
{
    return value >= std::numeric_limits<std::int16_t>::min()
           && value <= std::numeric_limits<std::int16_t>::max();
}

static_assert(IceGenerator::kMaxRadius < kTileSize, "WrapToTile wraps a stroke's reach");

// The draws at which the background passes from one column to the next: a draw below the first
// paints column 0, below the second column 1, below the third column 2, and any other column 3.
// Each share is a background percent over the four's sum, in single precision, and so are the
// running sums of the shares; every step is rounded once, so every IEEE target gets the same
// three floats. All zero when the four percents add up to zero.
std::array<float, 3> backgroundThresholds(const ColumnSettings &columns)
{
    // Four 16-bit values add up exactly, in any precision.
    double total = 0.0;
    for (int j = 0; j < 4; ++j)
        total += columns[j].percent;
    if (total == 0.0)
        return {};
    std::array<float, 3> share{};
    for (int j = 0; j < 3; ++j)
        share[j] = RoundToFloat(columns[j].percent / total);
    // The running sums are single precision and may fall a unit short of 1; column 3 takes
    // whatever is left rather than being tested against the full sum.
    const float upTo1 = RoundToFloat(static_cast<double>(share[0]) + share[1]);
    const float upTo2 = RoundToFloat(static_cast<double>(upTo1) + share[2]);
    return {share[0], upTo1, upTo2};
}

} // namespace

std::int16_t IceTargetCells(const ColumnSettings &columns)
{
    int sum = 0;
    for (int j = 0; j < kColumnCount; ++j) {
        sum += columns[j].percent;
        if (!fitsInt16(sum)) {
            throw OverflowError("the sum of the five percents does not fit (it reaches "
                                + std::to_string(sum) + " at column \""
                                + std::string(ColumnCaption(j)) + "\").");
        }
    }
    if (sum == 0)
        throw DivisionByZeroError("the five percents add up to 0, so the ice has no share.");

    const double exactTarget =
        RoundToDouble(static_cast<double>(columns[kIceColumn].percent) / sum * 1024.0);
    const double roundedTarget = RoundHalfEven(exactTarget);
    if (!(roundedTarget >= std::numeric_limits<std::int16_t>::min()
          && roundedTarget <= std::numeric_limits<std::int16_t>::max())) {
        throw OverflowError("the ice target (" + FormatNumber(roundedTarget)
                            + " cells, from an ice percent of "
                            + std::to_string(columns[kIceColumn].percent) + " in a sum of "
                            + std::to_string(sum) + ") does not fit.");
    }
    return static_cast<std::int16_t>(roundedTarget);
}

IceGenerator::IceGenerator(RandomSource &source, SeedSupplier seed)
    : m_source(source), m_seed(std::move(seed))
{
}

GenerationStats IceGenerator::Generate(const ColumnSettings &columns, IceCanvases &canvases)
{
    GenerationStats stats;
    PreviewSync sync(canvases);
    TileCanvas &tile = canvases.tile;
    const auto draw = [&] {
        ++stats.uniforms;
        return m_source.Next();
    };

    m_source.Reseed(m_seed());

    int backgroundSum = 0;
    for (int j = 0; j < 4; ++j)
        backgroundSum += columns[j].percent;
    const std::array<float, 3> threshold = backgroundThresholds(columns);

    for (int x = 0; x < kTileSize; ++x) {
        for (int y = 0; y < kTileSize; ++y) {
            const float u = draw();
            int index = 3;
            if (backgroundSum == 0)
                index = kIceColumn;
            else if (u < threshold[0])
                index = 0;
            else if (u < threshold[1])
                index = 1;
            else if (u < threshold[2])
                index = 2;
            tile.Plot(x, y, columns[index].colour);
            sync.backgroundCellPainted();
        }
    }
    if (backgroundSum == 0)
        return stats;

    const std::int16_t target = IceTargetCells(columns);
    const RgbColor ice = columns[kIceColumn].colour;

    std::int16_t covered = 0;
    CoverageGrid coverage{};

    const auto finish = [&] {
        stats.covered = covered;
        return stats;
    };

    for (int stroke = 1; stroke <= kMaxStrokes; ++stroke) {
        if (covered >= target)
            return finish();
        const int x0 = static_cast<int>(std::floor(draw() * 32.0F));
        const int y0 = static_cast<int>(std::floor(draw() * 32.0F));
        ++stats.strokes;

        for (int r = 0; r <= kMaxRadius; ++r) {
            for (int k = 0; k <= RingCounts[r]; ++k) {
                const StrokeOffset offset = StrokeOffsetAt(draw(), r);
                const int x = WrapToTile(x0 + offset.dx);
                const int y = WrapToTile(y0 + offset.dy);
                tile.Plot(x, y, ice);
                // Only a cell not covered before counts.
                covered = static_cast<std::int16_t>(covered + 1 - coverage[x][y]);
                coverage[x][y] = 1;
                if (covered >= target)
                    return finish();
            }
        }
    }
    return finish();
}

} // namespace frostloom
