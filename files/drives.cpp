#include "drives.h"

#include "systempath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

#include <unistd.h>

namespace frostloom {

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kNameCase = Qt::CaseSensitive;
#endif

// The label a drive is known by: its volume name, or else the device it lives on.
QString LabelOf(const QStorageInfo &volume)
{
    if (!volume.name().isEmpty())
        return volume.name();
    const QString device = QString::fromLocal8Bit(volume.device());
    return device.mid(device.lastIndexOf(QLatin1Char('/')) + 1);
}

Drive DriveOfVolume(const QStorageInfo &volume)
{
    return {QDir::fromNativeSeparators(volume.rootPath()), LabelOf(volume)};
}

QString TopOf(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::fromNativeSeparators(path).left(3);
#else
    Q_UNUSED(path);
    return QStringLiteral("/");
#endif
}

// Whether the path survives the trip through text that QStorageInfo takes.
bool AsText(const QByteArray &path)
{
    return QFile::encodeName(QFile::decodeName(path)) == path;
}

// Whether what follows a root's letters in a path starts a part of its own.
template <typename Path, typename Separator>
bool EndsAPart(const Path &root, const Path &path, Separator slash)
{
    return path.size() == root.size() || root.endsWith(slash) || path.at(root.size()) == slash;
}

} // namespace

QString Drive::value() const
{
#ifdef Q_OS_WIN
    QString line = root.left(2).toLower();
#else
    QString line = root;
#endif
    if (!label.isEmpty())
        line += QStringLiteral(" [%1]").arg(label);
    return line;
}

bool DriveHolds(const QString &root, const QString &path)
{
    return path.startsWith(root, kNameCase) && EndsAPart(root, path, QLatin1Char('/'));
}

bool DriveHolds(const QByteArray &root, const QByteArray &path)
{
    return path.startsWith(root) && EndsAPart(root, path, '/');
}

QString MountRootOf(const QByteArray &path)
{
    // QStorageInfo takes text. A path that text cannot hold exactly is looked up by the nearest
    // directory above it that text can: the file system found there holds the path, or holds the
    // one mounted beneath it that does, and either is a drive the path lies on.
    QByteArray probe = path;
    while (!AsText(probe) && probe != ParentOf(probe))
        probe = ParentOf(probe);
    const QString text = QFile::decodeName(probe);
    const QString root = QDir::fromNativeSeparators(QStorageInfo(text).rootPath());
    return root.isEmpty() ? TopOf(text) : root;
}

bool MayEnter(const QByteArray &directory)
{
#ifdef Q_OS_WIN
    // Search permission is not a permission bit there; a directory that lists can be entered.
    Q_UNUSED(directory);
    return true;
#else
    return ::access(directory.constData(), X_OK) == 0;
#endif
}

QList<Drive> MountedDrives::Drives() const
{
    QList<Drive> drives;
    // Qt leaves out proc, sysfs, devpts and the other kernel interfaces already.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || volume.isReadOnly())
            continue;
        // Containers mount single files too (/etc/hosts); they are no place to save into.
        if (!QFileInfo(volume.rootPath()).isDir())
            continue;
        const Drive drive = DriveOfVolume(volume);
        // Memory-backed file systems for the running session's sockets and locks.
        if (DriveHolds(QStringLiteral("/run"), drive.root))
            continue;
        drives.append(drive);
    }
    const QByteArray current = WorkingDirectory();
    const QString holderRoot = MountRootOf(current.isEmpty() ? QByteArray("/") : current);
    const QStorageInfo holder(holderRoot);
    const bool listed = std::any_of(drives.begin(), drives.end(),
                                    [&](const Drive &drive) { return drive.root == holderRoot; });
    if (!listed)
        drives.append({holderRoot, holder.isValid() ? LabelOf(holder) : QString()});
    std::sort(drives.begin(), drives.end(), [](const Drive &a, const Drive &b) {
        return QString::compare(a.root, b.root, kNameCase) < 0;
    });
    return drives;
}

bool MountedDrives::IsMounted(const Drive &drive) const
{
    return QString::compare(MountRootOf(QFile::encodeName(drive.root)), drive.root, kNameCase) == 0;
}

} // namespace frostloom
