#include "currentplace.h"

#include "commanderror.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace frostloom {

CurrentPlace::CurrentPlace(std::unique_ptr<DriveSource> drives) : m_drives(std::move(drives)) {}

CurrentPlace &CurrentPlace::Process()
{
    static CurrentPlace place(std::make_unique<MountedDrives>());
    return place;
}

QList<Drive> CurrentPlace::Drives() const
{
    return m_drives->Drives();
}

namespace {

// A path made absolute. Where the current directory has been removed there is nothing to
// resolve a relative path against, and the top of the file system stands in.
QString Absolute(const QString &path)
{
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    return QDir::isAbsolutePath(absolute) ? absolute : QDir::rootPath();
}

// The path itself if it exists, else the nearest directory above it that does.
QString NearestExisting(QString path)
{
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return path;
}

} // namespace

Drive CurrentPlace::DriveOf(const QString &path) const
{
    const QString absolute = Absolute(path);
    const Drive *holder = nullptr;
    const QList<Drive> drives = Drives();
    for (const Drive &drive : drives) {
        if (DriveHolds(drive.root, absolute)
            && (!holder || drive.root.size() > holder->root.size()))
            holder = &drive;
    }
    if (holder)
        return *holder;
    // A path on no listed drive still lies on the file system that holds it, or will.
    return {MountRootOf(NearestExisting(absolute)), QString()};
}

Drive CurrentPlace::CurrentDrive() const
{
    return DriveOf(CurrentDirectory());
}

QString CurrentPlace::CurrentDirectory() const
{
    return QDir::currentPath();
}

QString CurrentPlace::DriveDirectory(const Drive &drive) const
{
    const QString current = CurrentDirectory();
    if (!current.isEmpty() && CurrentDrive().root == drive.root)
        return current;
    const QString last = m_lastDirectory.value(drive.root);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return drive.root;
}

void CurrentPlace::MakeDriveCurrent(const Drive &drive)
{
    const QString directory = DriveDirectory(drive);
    if (const QString reason = ChangeTo(directory); !reason.isEmpty()) {
        throw PlatformError(
            QStringLiteral("Cannot make drive \"%1\" current: cannot enter \"%2\": %3.")
                .arg(drive.value(), directory, reason));
    }
}

void CurrentPlace::MakeDirectoryCurrent(const QString &path)
{
    if (const QString reason = ChangeTo(path); !reason.isEmpty()) {
        throw PlatformError(
            QStringLiteral("Cannot enter the directory \"%1\": %2.").arg(path, reason));
    }
}

QString CurrentPlace::ChangeTo(const QString &directory)
{
    // The place being left is remembered too, in case it was reached some other way.
    const QString before = CurrentDirectory();
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(directory.toStdU16String()), error);
    if (error)
        return QString::fromStdString(error.message());
    m_lastDirectory.insert(DriveOf(before).root, before);
    const QString now = CurrentDirectory();
    m_lastDirectory.insert(DriveOf(now).root, now);
    return {};
}

} // namespace frostloom
