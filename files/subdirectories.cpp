#include "subdirectories.h"

#include "platformerror.h"
#include "systempath.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>

namespace frostloom {

namespace {

// Whether the entry that readdir gave is a directory, a link to one included.
bool IsDirectoryEntry(DIR *directory, const dirent &entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat status = {};
    return ::fstatat(::dirfd(directory), entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

QList<QByteArray> ReadSubdirectories(const QByteArray &directory)
{
    const auto cannotRead = [&directory](int error) {
        return PlatformError(
            QStringLiteral("Cannot read the directory \"%1\": %2.")
                .arg(ShownPath(directory), QString::fromStdString(SystemReason(error))));
    };
    const std::unique_ptr<DIR, int (*)(DIR *)> stream(::opendir(directory.constData()),
                                                      &::closedir);
    if (!stream)
        throw cannotRead(errno);
    QList<QByteArray> names;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(stream.get());
        if (entry == nullptr) {
            if (errno != 0)
                throw cannotRead(errno);
            break;
        }
        const QByteArray name(entry->d_name);
        if (name.startsWith('.') || !IsDirectoryEntry(stream.get(), *entry))
            continue;
        names.append(name);
    }
    // Ordered as they are shown, and names that show alike by their bytes, so that the order never
    // depends on the order the system listed them in. Without a language of its own (the C
    // locale) the collator ignores numeric mode.
    const QLocale system = QLocale::system();
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::English) : system);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    QList<std::pair<QString, QByteArray>> shown;
    shown.reserve(names.size());
    for (const QByteArray &name : names)
        shown.append({ShownPath(name), name});
    std::sort(shown.begin(), shown.end(), [&collator](const auto &a, const auto &b) {
        const int order = collator.compare(a.first, b.first);
        return order != 0 ? order < 0 : a.second < b.second;
    });
    names.clear();
    for (const auto &entry : shown)
        names.append(entry.second);
    return names;
}

} // namespace frostloom
