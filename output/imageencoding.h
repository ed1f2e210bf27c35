#pragma once

#include "imageformat.h"

#include <QImage>

#include <string>

class QIODevice;

namespace frostloom {

// Encodes the picture onto the device as it goes, a row at a time, so that no second copy of a
// large picture is ever held: a bitmap is written by our own few lines, as Qt's writer first
// converts the whole picture to 32 bits a pixel; a PNG by Qt's writer, which takes three-byte
// rows as they are. Every pixel is kept exactly, and every file says 100 dots an inch whatever
// resolution the picture carries, so that a picture is the same bytes wherever it was made.
// Returns false, with the reason, when the picture is null, memory runs out or the device takes
// a write only in part.
bool EncodeImage(const QImage &image, ImageFormat format, QIODevice &device, std::string *reason);

} // namespace frostloom
