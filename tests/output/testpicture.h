#pragma once

#include "picture.h"

#include <QImage>

#include <cstring>

namespace frostloom {

// The output layer's picture of a QImage, so that Qt makes the pictures these suites encode and
// reads back the files: three-byte rows stay three bytes a pixel, anything else comes as RGB32.
inline Picture TestPicture(const QImage &image)
{
    if (image.isNull())
        return {};
    const bool threeBytes = image.format() == QImage::Format_RGB888;
    const QImage rows = threeBytes ? image : image.convertToFormat(QImage::Format_RGB32);
    Picture picture = Picture::Allocate(rows.width(), rows.height(),
                                        threeBytes ? PixelLayout::Rgb24 : PixelLayout::Rgb32);
    for (int y = 0; y < rows.height(); ++y)
        std::memcpy(picture.mutableRow(y), rows.constScanLine(y),
                    static_cast<std::size_t>(rows.width()) * (threeBytes ? 3 : 4));
    return picture;
}

// The picture as a QImage of RGB32, to compare with what Qt reads back.
inline QImage ImageOf(const Picture &picture)
{
    if (picture.isNull())
        return {};
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            image.setPixel(x, y, 0xFF000000U | picture.rgbAt(x, y));
    }
    return image;
}

} // namespace frostloom
