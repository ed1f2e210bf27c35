#pragma once

#include "canvas.h"
#include "rgbcolor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace frostloom {

// How a picture's pixels lie in memory. Rgb32 is a canvas's own: one 32-bit word 0xFFRRGGBB a
// pixel, in the machine's byte order. Rgb24 is red, green and blue bytes, three to a pixel: a
// sheet of a thousand previews takes a quarter less memory so.
enum class PixelLayout {
    Rgb32,
    Rgb24,
};

// A picture the encoders take: width, height, the bytes from one row to the next, and the
// pixels, either its own or a view over pixels another owns (a canvas), which it does not copy.
// A picture of its own is made only where its memory could be had: a sheet can be 400 MB, and
// a failed allocation is a null picture the caller reports, never an exception half way.
class Picture
{
public:
    Picture() = default;

    // A picture of its own, every pixel black; null when the memory cannot be had.
    static Picture Allocate(int width, int height, PixelLayout layout);
    // A view over pixels that outlive it.
    static Picture View(const void *pixels, int width, int height, std::size_t stride,
                        PixelLayout layout);

    bool isNull() const { return m_pixels == nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    std::size_t stride() const { return m_stride; }
    PixelLayout layout() const { return m_layout; }

    const std::uint8_t *row(int y) const
    {
        return m_pixels + static_cast<std::size_t>(y) * m_stride;
    }
    // Only a picture of its own may be changed.
    std::uint8_t *mutableRow(int y)
    {
        return m_owned.get() + static_cast<std::size_t>(y) * m_stride;
    }

    // The pixel at (x, y) as 0x00RRGGBB.
    std::uint32_t rgbAt(const std::uint8_t *line, int x) const
    {
        if (m_layout == PixelLayout::Rgb24) {
            const std::uint8_t *in = line + static_cast<std::size_t>(x) * 3;
            return std::uint32_t{in[0]} << 16U | std::uint32_t{in[1]} << 8U | in[2];
        }
        std::uint32_t word = 0;
        std::memcpy(&word, line + static_cast<std::size_t>(x) * 4, 4);
        return word & 0x00FFFFFFU;
    }
    std::uint32_t rgbAt(int x, int y) const { return rgbAt(row(y), x); }

    // A copy that owns its pixels, in the same layout; null when the memory cannot be had.
    Picture copy() const;

private:
    std::shared_ptr<std::uint8_t[]> m_owned;
    const std::uint8_t *m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::size_t m_stride = 0;
    PixelLayout m_layout = PixelLayout::Rgb32;
};

// A view over the canvas's own pixels, valid while the canvas lives; it sees every later change.
template <int W, int H> Picture CanvasPicture(const PixelCanvas<W, H> &canvas)
{
    static_assert(sizeof(RgbColor) == 4);
    return Picture::View(canvas.data(), W, H, std::size_t{W} * 4, PixelLayout::Rgb32);
}

} // namespace frostloom
