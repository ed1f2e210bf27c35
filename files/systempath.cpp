/*
 * Adapts byte-string path helpers and system calls to paths held as QByteArray: each function
 * views the bytes through ByteView, calls the system or the helper, and copies the result back, so
 * a path is never decoded as text.
 */
#include "systempath.h"

#include "bytepath.h"
#include "names.h"

#include <cerrno>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace frostloom {

QByteArray WorkingDirectory()
{
    std::vector<char> buffer(256);
    // getcwd fails with ERANGE while the buffer is too short, so the buffer doubles (256, 512,
    // 1024 bytes and on); any other failure, such as a removed directory, gives empty.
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
    return QByteArray::fromStdString(DirectoryOf(CleanAbsolutePath(ByteView(absolute))));
}

QByteArray LastPart(const QByteArray &absolute)
{
    return QByteArray::fromStdString(LastPartOf(CleanAbsolutePath(ByteView(absolute))));
}

QByteArray CleanPath(const QByteArray &absolute)
{
    return QByteArray::fromStdString(CleanAbsolutePath(ByteView(absolute)));
}

QByteArray JoinPath(const QByteArray &directory, const QByteArray &name)
{
    return QByteArray::fromStdString(JoinPath(ByteView(directory), ByteView(name)));
}

std::optional<QByteArray> CanonicalPath(const QByteArray &path, QString *reason)
{
    int error = 0;
    // On failure, error holds the code that SystemReason turns into words; reason is filled only
    // when the caller passed one.
    const std::optional<std::string> resolved = RealPath(path.toStdString(), &error);
    if (!resolved) {
        if (reason != nullptr)
            *reason = QString::fromStdString(SystemReason(error));
        return std::nullopt;
    }
    return QByteArray::fromStdString(*resolved);
}

} // namespace frostloom
