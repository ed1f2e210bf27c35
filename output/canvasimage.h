#pragma once

#include "canvas.h"

#include <QImage>

namespace frostloom {

// A QImage over the canvas's own pixels, without copying them. The image does not own the
// buffer: it is valid while the canvas lives, and it sees every later change to the canvas.
// An RgbColor lies in memory as the word 0xFFRRGGBB, which is what RGB32 holds on every
// machine, so the image draws without conversion.
template <int W, int H> QImage CanvasImage(const PixelCanvas<W, H> &canvas)
{
    static_assert(sizeof(RgbColor) == sizeof(QRgb));
    return QImage(reinterpret_cast<const uchar *>(canvas.data()), W, H, W * 4,
                  QImage::Format_RGB32);
}

} // namespace frostloom
