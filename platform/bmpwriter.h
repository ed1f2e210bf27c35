#pragma once

#include <QImage>
#include <QString>

namespace frostloom {

// Writes the image as a 24-bit Windows BMP file, replacing a file of that name atomically: the
// old file stays intact until the new one is complete, and a failed write leaves nothing behind.
// On failure returns false and, if asked, a message that names the file and the system's reason.
bool WriteBmpFile(const QImage &image, const QString &fileName, QString *errorMessage = nullptr);

} // namespace frostloom
