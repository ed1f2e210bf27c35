#pragma once

#include <QImage>
#include <QWidget>

#include <cmath>

namespace frostloom {

// What a screen of the given device pixel ratio shows of the widget, in device pixels; black
// wherever the widget draws nothing.
inline QImage RenderedAt(QWidget &widget, qreal ratio)
{
    QImage image(QSize(static_cast<int>(std::ceil(widget.width() * ratio)),
                       static_cast<int>(std::ceil(widget.height() * ratio))),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    widget.render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace frostloom
