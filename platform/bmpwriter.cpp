#include "bmpwriter.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <memory>
#include <vector>

namespace frostloom {

namespace {

bool fail(const QString &fileName, const QString &reason, QString *errorMessage)
{
    if (errorMessage) {
        *errorMessage =
            QStringLiteral("Cannot write \"%1\": %2.")
                .arg(fileName, reason.isEmpty() ? QStringLiteral("unknown error") : reason);
    }
    return false;
}

} // namespace

bool WriteBmpFile(const QImage &image, const QString &fileName, QString *errorMessage)
{
    return WriteBmpFiles({{image, fileName}}, errorMessage);
}

bool WriteBmpFiles(const QList<BmpFile> &files, QString *errorMessage)
{
    // A QSaveFile destroyed without a commit removes what it wrote, so every early return
    // below leaves the targets as they were.
    std::vector<std::unique_ptr<QSaveFile>> written;

    for (const BmpFile &target : files) {
        const QString &fileName = target.fileName;
        if (fileName.isEmpty())
            return fail(fileName, QStringLiteral("the file name is empty"), errorMessage);
        // QSaveFile would report a directory only as a failed rename, after writing a
        // temporary file.
        if (QFileInfo(fileName).isDir())
            return fail(fileName, QStringLiteral("it is a directory"), errorMessage);

        auto file = std::make_unique<QSaveFile>(fileName);
        if (!file->open(QIODevice::WriteOnly))
            return fail(fileName, file->errorString(), errorMessage);
        // Three bytes a pixel keep every colour exactly and are what every BMP reader takes.
        QImageWriter writer(file.get(), "bmp");
        if (!writer.write(target.image.convertToFormat(QImage::Format_RGB888))) {
            const QString reason =
                file->error() != QFileDevice::NoError ? file->errorString() : writer.errorString();
            return fail(fileName, reason, errorMessage);
        }
        written.push_back(std::move(file));
    }
    for (const auto &file : written) {
        // Only a failed rename can stop a commit here; those already committed stay.
        if (!file->commit())
            return fail(file->fileName(), file->errorString(), errorMessage);
    }
    return true;
}

} // namespace frostloom
