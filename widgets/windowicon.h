#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

namespace frostloom {

// The icon both windows carry: an ice tile made by the generator itself, framed, as three
// 16-colour images of 48, 32 and 16 pixels. The tile repeats without seams, so the 48-pixel
// image shows it wrapping around rather than scaled.
QList<QImage> WindowIconImages();
QIcon WindowIcon();

// For the desktop's icon theme, which wants a size beyond the window's three: the same tile
// scaled up four times, pixel for pixel, and framed like the others.
QImage LargeIconImage();

} // namespace frostloom
