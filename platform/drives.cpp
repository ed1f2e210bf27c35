#include "drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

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
    if (!path.startsWith(root, kNameCase))
        return false;
    return path.size() == root.size() || root.endsWith(QLatin1Char('/'))
           || path.at(root.size()) == QLatin1Char('/');
}

QString MountRootOf(const QString &path)
{
    const QString root = QDir::fromNativeSeparators(QStorageInfo(path).rootPath());
    return root.isEmpty() ? TopOf(path) : root;
}

bool MayEnter(const QString &directory)
{
#ifdef Q_OS_WIN
    // Search permission is not a permission bit there; a directory that lists can be entered.
    Q_UNUSED(directory);
    return true;
#else
    return QFileInfo(directory).isExecutable();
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
    const QString current = QDir::currentPath();
    const QStorageInfo holder(current);
    const QString holderRoot = MountRootOf(current);
    const bool listed = std::any_of(drives.begin(), drives.end(),
                                    [&](const Drive &drive) { return drive.root == holderRoot; });
    if (!listed)
        drives.append({holderRoot, holder.isValid() ? LabelOf(holder) : QString()});
    std::sort(drives.begin(), drives.end(), [](const Drive &a, const Drive &b) {
        return QString::compare(a.root, b.root, kNameCase) < 0;
    });
    return drives;
}

} // namespace frostloom
