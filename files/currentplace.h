#pragma once

#include "drives.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

namespace frostloom {

// The process's current drive and current directory. The current drive is the one that holds
// the current directory. Each drive keeps the last directory that was current on it, as systems
// with drive letters do, so making a drive current goes back to where the user left it: its
// root the first time, or when that directory is gone. Directories are the system's bytes
// (systempath.h); drive roots are the text QStorageInfo gives, compared as QFile::encodeName
// encodes them.
class CurrentPlace
{
public:
    explicit CurrentPlace(std::unique_ptr<DriveSource> drives);

    // The process's own, over the system's drives; it outlives every window.
    static CurrentPlace &Process();

    QList<Drive> Drives() const;
    // The drive whose root is the longest that holds the path.
    Drive DriveOf(const QByteArray &path) const;
    Drive CurrentDrive() const;
    // Empty when the current directory has been removed from under the process.
    QByteArray CurrentDirectory() const;
    // The directory last known to be current: the one this place last made current, or found
    // current when it last looked, whichever came later. It names the place the process was in
    // once that is gone; empty before either.
    QByteArray LastKnownDirectory() const { return m_lastKnown; }

    // The directory that making the drive current would make current.
    QByteArray DriveDirectory(const Drive &drive) const;

    // Both throw PlatformError naming the directory and the system's reason, or a drive that is
    // no longer mounted; nothing changes then.
    void MakeDriveCurrent(const Drive &drive);
    void MakeDirectoryCurrent(const QByteArray &path);

private:
    // The system's reason when it refuses, else nothing.
    QString ChangeTo(const QByteArray &directory);

    std::unique_ptr<DriveSource> m_drives;
    QHash<QString, QByteArray> m_lastDirectory; // by drive root
    // Refreshed by every look at the system, which the const queries are too.
    mutable QByteArray m_lastKnown;
};

} // namespace frostloom
