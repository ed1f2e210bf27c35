#pragma once

#include "systemcalls.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>

namespace frostloom {

// The bytes a QByteArray holds, for the system calls and for names.h.
inline std::string_view ByteView(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Paths as the system's bytes (see names.h), the way getcwd, chdir and a directory listing hand
// them over. A name need not be valid UTF-8, so a path is never turned into text and back: it is
// shown through ShownPath and used as it came.

// The process's current directory, or empty when the system cannot name it: removed from under
// the process, or no longer reachable from the top.
QByteArray WorkingDirectory();

// The path as a person may see it, each byte that is not text written as \xE9.
QString ShownPath(const QByteArray &path);

// Whether the path leads to a directory, links followed.
bool IsDirectory(const QByteArray &path);
bool Exists(const QByteArray &path);

// For absolute paths only, taken apart by their letters as bytepath.h does, each cleaned first:
// the directory above ("/" above "/x" and above "/" itself), the last part (empty for "/"), and
// the path with ".", ".." and repeated slashes taken out.
QByteArray ParentOf(const QByteArray &absolute);
QByteArray LastPart(const QByteArray &absolute);
QByteArray CleanPath(const QByteArray &absolute);

QByteArray JoinPath(const QByteArray &directory, const QByteArray &name);

// The path with every link resolved, made absolute against the current directory; nothing, and
// the system's reason, when some part of it does not exist or cannot be searched.
std::optional<QByteArray> CanonicalPath(const QByteArray &path, QString *reason = nullptr);

} // namespace frostloom
