#pragma once

#include "canvas.h"

#include <QImage>

#include <bit>

namespace frostloom {

// A QImage over the canvas's own pixels, without copying them. The image does not own the
// buffer: it is valid while the canvas lives, and it sees every later change to the canvas.
// An RgbColor is red, green, blue, 255 in memory on a little-endian machine, which is what
// RGBX8888 reads; elsewhere the pixels are copied once.
template <int W, int H> QImage CanvasImage(const PixelCanvas<W, H> &canvas)
{
    if constexpr (std::endian::native == std::endian::little) {
        return QImage(reinterpret_cast<const uchar *>(canvas.data()), W, H, W * 4,
                      QImage::Format_RGBX8888);
    } else {
        QImage image(W, H, QImage::Format_RGB888);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const RgbColor c = canvas.pixel(x, y);
                image.setPixel(x, y, qRgb(c.red(), c.green(), c.blue()));
            }
        }
        return image;
    }
}

} // namespace frostloom
