#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace frostloom {

// A file system the user can save to. Where the system has drive letters it is a lettered
// drive; elsewhere each mounted file system is one, named by the directory it is mounted on.
struct Drive
{
    QString root; // the drive's top directory, absolute, in Qt's separators ("/home", "C:/")
    QString label;

    // The drive list's line for it. Where drives have letters it starts with the letter and a
    // colon ("c: [SYSTEM]"); elsewhere with the root ("/media/stick [STICK]").
    QString value() const;

    bool operator==(const Drive &other) const = default;
};

// Whether a path is the root itself or lies beneath it, compared as the file system compares
// names: as text, or as the system's bytes, a root taken as QFile::encodeName gives it.
bool DriveHolds(const QString &root, const QString &path);
bool DriveHolds(const QByteArray &root, const QByteArray &path);

// The root of the mounted file system that holds an existing path. Where no mount is in sight
// (inside a chroot), the top of the path stands in: "/", or its drive letter's root.
QString MountRootOf(const QByteArray &path);

// Whether the process may make the directory its current one (search permission); reading it
// is checked separately by listing it.
bool MayEnter(const QByteArray &directory);

// Where the list of drives comes from. Tests put in their own.
class DriveSource
{
public:
    virtual ~DriveSource() = default;
    virtual QList<Drive> Drives() const = 0;
    // Whether a file system is still mounted on the drive's root. One taken away while listed
    // leaves its bare mount point on the disk above, where a saved file would be hidden once the
    // drive is back.
    virtual bool IsMounted(const Drive &drive) const = 0;
};

// The system's drives: the mounted file systems that hold files (not proc, sysfs, cgroup, devpts
// and their like), not read-only, mounted on a directory. The one that holds the current
// directory is always among them.
class MountedDrives final : public DriveSource
{
public:
    QList<Drive> Drives() const override;
    bool IsMounted(const Drive &drive) const override;
};

} // namespace frostloom
