#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace frostloom {

// Writes the image as a 24-bit Windows BMP file, replacing a file of that name atomically: the
// old file stays intact until the new one is complete, and a failed write leaves nothing behind.
// On failure returns false and, if asked, a message that names the file and the system's reason.
bool WriteBmpFile(const QImage &image, const QString &fileName, QString *errorMessage = nullptr);

struct BmpFile
{
    QImage image;
    QString fileName;
};

// Writes several files as one: each is written completely beside its target first, and only when
// all of them are written are they put in place, so a failure on one replaces none of them.
bool WriteBmpFiles(const QList<BmpFile> &files, QString *errorMessage = nullptr);

} // namespace frostloom
