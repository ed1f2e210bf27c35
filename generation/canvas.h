#pragma once

#include "rgbcolor.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <span>
#include <vector>

namespace frostloom {

// Something a box of pixels can be filled on: the core's canvases, and the window's colour boxes,
// which keep their own image.
class PixelSurface
{
public:
    virtual ~PixelSurface() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    // Every pixel with x1 <= x <= x2 and y1 <= y <= y2 takes the colour, so the same corner twice
    // fills one pixel. Corners may come in either order; what lies off the surface is ignored.
    virtual void FillBox(int x1, int y1, int x2, int y2, RgbColor colour) = 0;

protected:
    PixelSurface() = default;
    PixelSurface(const PixelSurface &) = default;
    PixelSurface &operator=(const PixelSurface &) = default;
};

// A fixed-size image of RgbColor pixels, row after row with no padding, allocated once.
// Plot() is not virtual and does no clipping: the generator plots a million pixels a run
// and always stays inside.
template <int W, int H> class PixelCanvas : public PixelSurface
{
public:
    static constexpr int kWidth = W;
    static constexpr int kHeight = H;

    PixelCanvas() : m_pixels(static_cast<std::size_t>(W) * H) {}

    int width() const final { return W; }
    int height() const final { return H; }

    void Fill(RgbColor colour) { std::fill(m_pixels.begin(), m_pixels.end(), colour); }

    void Plot(int x, int y, RgbColor colour)
    {
        assert(x >= 0 && x < W && y >= 0 && y < H);
        m_pixels[index(x, y)] = colour;
    }

    RgbColor pixel(int x, int y) const
    {
        assert(x >= 0 && x < W && y >= 0 && y < H);
        return m_pixels[index(x, y)];
    }

    void FillBox(int x1, int y1, int x2, int y2, RgbColor colour) final
    {
        const int left = std::max(std::min(x1, x2), 0);
        const int right = std::min(std::max(x1, x2), W - 1);
        const int top = std::max(std::min(y1, y2), 0);
        const int bottom = std::min(std::max(y1, y2), H - 1);
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x)
                m_pixels[index(x, y)] = colour;
        }
    }

    std::span<RgbColor> row(int y) { return {m_pixels.data() + index(0, y), std::size_t{W}}; }
    std::span<const RgbColor> row(int y) const
    {
        return {m_pixels.data() + index(0, y), std::size_t{W}};
    }

    // The whole buffer, for image code that wraps it without copying; it never moves or resizes.
    RgbColor *data() { return m_pixels.data(); }
    const RgbColor *data() const { return m_pixels.data(); }

    friend bool operator==(const PixelCanvas &a, const PixelCanvas &b)
    {
        return a.m_pixels == b.m_pixels;
    }

private:
    static constexpr std::size_t index(int x, int y)
    {
        return static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x);
    }

    std::vector<RgbColor> m_pixels;
};

inline constexpr int kTileSize = 32;
inline constexpr int kPreviewRepeats = 8;
inline constexpr int kPreviewSize = kTileSize * kPreviewRepeats;

// A cell's coordinate wrapped onto the tile: 32 added below 0 and taken off above 31. For any
// value a stroke reaches (its offsets are far smaller than a tile) that is the same as keeping
// the low five bits, and a mask is no coin-toss branch.
constexpr int WrapToTile(int v)
{
    static_assert(kTileSize == 32);
    return v & (kTileSize - 1);
}

// The tile itself, one pixel per cell; this is what gets saved.
class TileCanvas final : public PixelCanvas<kTileSize, kTileSize>
{
};

// The tile repeated 8 x 8 times: pixel (X, Y) shows cell (X mod 32, Y mod 32).
class PreviewCanvas final : public PixelCanvas<kPreviewSize, kPreviewSize>
{
};

// The two canvases a generation paints, kept together because they must always agree.
struct IceCanvases
{
    TileCanvas tile;
    PreviewCanvas preview;
};

// Fills the preview, then the tile, with the ice colour.
void ResetCanvases(IceCanvases &canvases, RgbColor iceColour);

// Paints the cell's 64 copies in the preview, then the cell itself in the tile.
void PlotCell(IceCanvases &canvases, int x, int y, RgbColor colour);

// Makes every preview pixel (X, Y) equal to tile pixel (X mod 32, Y mod 32).
void CopyTileToPreview(const TileCanvas &tile, PreviewCanvas &preview);

} // namespace frostloom
