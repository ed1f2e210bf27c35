#include "bmpwriter.h"

#include <QBuffer>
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

bool WriteAll(QSaveFile &file, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 step = file.write(bytes.constData() + done, bytes.size() - done);
        if (step <= 0)
            return false;
        done += step;
    }
    return true;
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

        // Three bytes a pixel keep every colour exactly and are what every BMP reader takes.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "bmp");
        if (!writer.write(target.image.convertToFormat(QImage::Format_RGB888)))
            return fail(fileName, writer.errorString(), errorMessage);

        auto file = std::make_unique<QSaveFile>(fileName);
        // Unbuffered, so that a write the system takes only in part shows at once. Through the
        // buffer, a disk that fills part way would leave a truncated file reported as written.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(fileName, file->errorString(), errorMessage);
        if (!WriteAll(*file, bytes))
            return fail(fileName, file->errorString(), errorMessage);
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
