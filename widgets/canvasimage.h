#pragma once

#include "canvas.h"
#include "picture.h"

#include <QImage>

#include <cstring>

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

// The window's picture as the output layer takes it: a copy of its own in the canvases' layout,
// which is RGB32's. Null when the image is, or the memory for the copy cannot be had.
inline Picture PictureOf(const QImage &image)
{
    const QImage rows = image.format() == QImage::Format_RGB32
                            ? image
                            : image.convertToFormat(QImage::Format_RGB32);
    Picture picture = rows.isNull()
                          ? Picture()
                          : Picture::Allocate(rows.width(), rows.height(), PixelLayout::Rgb32);
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.mutableRow(y), rows.constScanLine(y),
                    static_cast<std::size_t>(rows.width()) * 4);
    return picture;
}

} // namespace frostloom
