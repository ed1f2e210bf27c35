#include "currentplace.h"

#include "platformerror.h"
#include "systempath.h"

#include <QFile>

#include <cerrno>

#include <unistd.h>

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
QByteArray Absolute(const QByteArray &path, const QByteArray &current)
{
    if (path.startsWith('/'))
        return CleanPath(path);
    return current.isEmpty() ? QByteArray("/") : CleanPath(JoinPath(current, path));
}

// The path itself if it exists, else the nearest directory above it that does.
QByteArray NearestExisting(QByteArray path)
{
    while (!Exists(path) && path != ParentOf(path))
        path = ParentOf(path);
    return path;
}

} // namespace

Drive CurrentPlace::DriveOf(const QByteArray &path) const
{
    const QByteArray absolute =
        Absolute(path, path.startsWith('/') ? QByteArray() : CurrentDirectory());
    const Drive *holder = nullptr;
    const QList<Drive> drives = Drives();
    for (const Drive &drive : drives) {
        if (DriveHolds(QFile::encodeName(drive.root), absolute)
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

QByteArray CurrentPlace::CurrentDirectory() const
{
    QByteArray current = WorkingDirectory();
    if (!current.isEmpty())
        m_lastKnown = current;
    return current;
}

QByteArray CurrentPlace::DriveDirectory(const Drive &drive) const
{
    const QByteArray current = CurrentDirectory();
    if (!current.isEmpty() && CurrentDrive().root == drive.root)
        return current;
    const QByteArray last = m_lastDirectory.value(drive.root);
    if (!last.isEmpty() && IsDirectory(last))
        return last;
    return QFile::encodeName(drive.root);
}

void CurrentPlace::MakeDriveCurrent(const Drive &drive)
{
    if (!m_drives->IsMounted(drive)) {
        throw PlatformError(
            QStringLiteral("Cannot make drive \"%1\" current: it is no longer mounted.")
                .arg(drive.value()));
    }
    const QByteArray directory = DriveDirectory(drive);
    if (const QString reason = ChangeTo(directory); !reason.isEmpty()) {
        throw PlatformError(
            QStringLiteral("Cannot make drive \"%1\" current: cannot enter \"%2\": %3.")
                .arg(drive.value(), ShownPath(directory), reason));
    }
}

void CurrentPlace::MakeDirectoryCurrent(const QByteArray &path)
{
    if (const QString reason = ChangeTo(path); !reason.isEmpty()) {
        throw PlatformError(
            QStringLiteral("Cannot enter the directory \"%1\": %2.").arg(ShownPath(path), reason));
    }
}

QString CurrentPlace::ChangeTo(const QByteArray &directory)
{
    QString reason;
    const std::optional<QByteArray> target = CanonicalPath(directory, &reason);
    if (!target)
        return reason;
    // The place being left is remembered too, in case it was reached some other way. Both drives
    // are found before the process moves, so that a failure to find them leaves it where it was.
    const QByteArray before = CurrentDirectory();
    const QString beforeRoot = before.isEmpty() ? QString() : DriveOf(before).root;
    const QString targetRoot = DriveOf(*target).root;
    if (::chdir(target->constData()) != 0)
        return QString::fromStdString(SystemReason(errno));
    m_lastKnown = *target;
    if (!before.isEmpty())
        m_lastDirectory.insert(beforeRoot, before);
    m_lastDirectory.insert(targetRoot, *target);
    return {};
}

} // namespace frostloom
