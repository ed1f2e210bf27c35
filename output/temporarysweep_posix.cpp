#include "temporarysweep.h"

#include "systemcalls.h"

#include <cerrno>
#include <ctime>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace frostloom {

namespace {

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The names that may be temporaries, read in full before any is removed: a directory read while
// its entries go may pass over some.
std::vector<std::string> TemporaryNamesIn(int directory)
{
    std::vector<std::string> names;
    const int listing = ::fcntl(directory, F_DUPFD_CLOEXEC, 0);
    if (listing < 0)
        return names;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::fdopendir(listing), &::closedir);
    if (!dir) {
        ::close(listing);
        return names;
    }
    while (const dirent *entry = ::readdir(dir.get())) {
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN)
            && IsTemporaryName(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    return names;
}

// Opened to be locked, never to be read or written. A write-only temporary (a mode-0200 file's)
// is opened for writing; one its owner may not open at all (mode 0000) is left be.
Descriptor OpenToLock(int directory, const std::string &name)
{
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Descriptor fd(::openat(directory, name.c_str(), O_RDONLY | flags));
    if (!fd.valid() && errno == EACCES)
        fd = Descriptor(::openat(directory, name.c_str(), O_WRONLY | flags));
    return fd;
}

void RemoveIfAbandoned(int directory, const std::string &name, std::time_t lastChangeBefore)
{
    struct stat listed
    {
    };
    if (::fstatat(directory, name.c_str(), &listed, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(listed.st_mode) || listed.st_uid != ::geteuid()
        || listed.st_mtim.tv_sec >= lastChangeBefore)
        return;
    const Descriptor fd = OpenToLock(directory, name);
    struct stat opened
    {
    };
    if (!fd.valid() || ::fstat(fd.get(), &opened) != 0 || !SameFile(opened, listed))
        return;
    // A live writer holds this lock for as long as the temporary is its own.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // Held now, so no writer can claim the file; the name must still be the one looked at.
    struct stat named
    {
    };
    if (::fstatat(directory, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0
        || !SameFile(named, opened))
        return;
    static_cast<void>(::unlinkat(directory, name.c_str(), 0));
}

} // namespace

void SweepAbandonedTemporaries(const std::string &directory)
{
    const Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid())
        return;
    const std::vector<std::string> names = TemporaryNamesIn(fd.get());
    if (names.empty())
        return;
    const std::time_t lastChangeBefore = std::time(nullptr) - kAbandonedAfter.count();
    for (const std::string &name : names)
        RemoveIfAbandoned(fd.get(), name, lastChangeBefore);
}

} // namespace frostloom
