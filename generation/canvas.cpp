/*
 * Keeps the tile and its 8 x 8 preview in step, whether painted one cell at a time or copied from
 * the whole tile.
 */
#include "canvas.h"

#include <algorithm>

namespace frostloom {

void ResetCanvases(IceCanvases &canvases, RgbColor iceColour)
{
    canvases.preview.Fill(iceColour);
    canvases.tile.Fill(iceColour);
}

void PlotCell(IceCanvases &canvases, int x, int y, RgbColor colour)
{
    // x and y must already lie in 0 to 31, since Plot does not clip and x + 32 * 7 stays below 256
    // only then.
    for (int a = 0; a < kPreviewRepeats; ++a) {
        for (int b = 0; b < kPreviewRepeats; ++b)
            canvases.preview.Plot(x + kTileSize * a, y + kTileSize * b, colour);
    }
    canvases.tile.Plot(x, y, colour);
}

void CopyTileToPreview(const TileCanvas &tile, PreviewCanvas &preview)
{
    for (int y = 0; y < kPreviewSize; ++y) {
        // Preview row 70 repeats tile row 6 eight times across.
        const auto source = tile.row(y % kTileSize);
        auto target = preview.row(y);
        for (int a = 0; a < kPreviewRepeats; ++a)
            std::copy(source.begin(), source.end(),
                      target.subspan(std::size_t{kTileSize} * a).begin());
    }
}

} // namespace frostloom
