#include "systempath.h"

#include "names.h"

#include <QList>

#include <cerrno>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace frostloom {

QByteArray WorkingDirectory()
{
    std::vector<char> buffer(256);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return QByteArray(buffer.data());
}

QString ShownPath(const QByteArray &path)
{
    return QString::fromStdString(DisplayName(ByteView(path)));
}

bool IsDirectory(const QByteArray &path)
{
    struct stat status = {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool Exists(const QByteArray &path)
{
    struct stat status = {};
    return ::stat(path.constData(), &status) == 0;
}

QByteArray ParentOf(const QByteArray &absolute)
{
    const QByteArray clean = CleanPath(absolute);
    const auto slash = clean.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : clean.left(slash);
}

QByteArray LastPart(const QByteArray &absolute)
{
    const QByteArray clean = CleanPath(absolute);
    return clean.mid(clean.lastIndexOf('/') + 1);
}

QByteArray CleanPath(const QByteArray &absolute)
{
    QList<QByteArray> parts;
    for (const QByteArray &part : absolute.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

QByteArray JoinPath(const QByteArray &directory, const QByteArray &name)
{
    return directory.endsWith('/') ? directory + name : directory + '/' + name;
}

std::optional<QByteArray> CanonicalPath(const QByteArray &path, QString *reason)
{
    int error = 0;
    const std::optional<std::string> resolved = RealPath(path.toStdString(), &error);
    if (!resolved) {
        if (reason != nullptr)
            *reason = QString::fromStdString(SystemReason(error));
        return std::nullopt;
    }
    return QByteArray::fromStdString(*resolved);
}

} // namespace frostloom
