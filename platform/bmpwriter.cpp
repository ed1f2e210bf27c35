#include "bmpwriter.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace frostloom {

namespace {

bool fail(const QString &fileName, const QString &reason, QString *errorMessage)
{
    if (errorMessage) {
        *errorMessage = QStringLiteral("Cannot write \"%1\": %2.")
                            .arg(fileName, reason.isEmpty() ? QStringLiteral("unknown error") : reason);
    }
    return false;
}

} // namespace

bool WriteBmpFile(const QImage &image, const QString &fileName, QString *errorMessage)
{
    if (fileName.isEmpty())
        return fail(fileName, QStringLiteral("the file name is empty"), errorMessage);
    // QSaveFile would report a directory only as a failed rename, after writing a temporary file.
    if (QFileInfo(fileName).isDir())
        return fail(fileName, QStringLiteral("it is a directory"), errorMessage);

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(fileName, file.errorString(), errorMessage);

    // Three bytes a pixel keep every colour exactly and are what every BMP reader takes.
    QImageWriter writer(&file, "bmp");
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                                                                    : writer.errorString();
        file.cancelWriting();
        return fail(fileName, reason, errorMessage);
    }
    if (!file.commit())
        return fail(fileName, file.errorString(), errorMessage);
    return true;
}

} // namespace frostloom
