#pragma once

#include "drives.h"

#include <QHash>
#include <QString>

#include <memory>

namespace frostloom {

// The process's current drive and current directory. The current drive is the one that holds
// the current directory. Each drive keeps the last directory that was current on it, as systems
// with drive letters do, so making a drive current goes back to where the user left it: its
// root the first time, or when that directory is gone.
class CurrentPlace
{
public:
    explicit CurrentPlace(std::unique_ptr<DriveSource> drives);

    // The process's own, over the system's drives; it outlives every window.
    static CurrentPlace &Process();

    QList<Drive> Drives() const;
    // The drive whose root is the longest that holds the path.
    Drive DriveOf(const QString &path) const;
    Drive CurrentDrive() const;
    // Empty when the current directory has been removed from under the process.
    QString CurrentDirectory() const;

    // The directory that making the drive current would make current.
    QString DriveDirectory(const Drive &drive) const;

    // Both throw PlatformError naming the directory and the system's reason; nothing changes
    // then.
    void MakeDriveCurrent(const Drive &drive);
    void MakeDirectoryCurrent(const QString &path);

private:
    // The system's reason when it refuses, else nothing.
    QString ChangeTo(const QString &directory);

    std::unique_ptr<DriveSource> m_drives;
    QHash<QString, QString> m_lastDirectory; // by drive root
};

} // namespace frostloom
