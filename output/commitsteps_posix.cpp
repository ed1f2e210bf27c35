#include "commitsteps.h"

#include "commitcalls.h"

#include "bytepath.h"
#include "filelook.h"
#include "names.h"
#include "temporaryregistry.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace frostloom {

namespace {

// The temporaries waiting on one file system, and one directory there to flush it through.
struct Waiting
{
    std::vector<ImageTarget *> targets;
    std::string directory;
};

// Opens the directory of each temporary once and sorts the temporaries by their file system.
std::optional<std::string> SortByFileSystem(const std::vector<ImageTarget *> &targets,
                                            OpenDirectories &directories,
                                            std::map<dev_t, Waiting> &byFileSystem)
{
    // A batch's files mostly share one directory: it is opened and looked at once.
    std::map<std::string, dev_t> deviceOf;
    for (ImageTarget *target : targets) {
        if (target->way != WriteWay::Replace)
            continue;
        const std::string directory = DirectoryOf(target->path);
        auto [place, fresh] = directories.try_emplace(directory);
        if (fresh) {
            place->second =
                Descriptor(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            struct stat status
            {
            };
            if (!place->second.valid() || ::fstat(place->second.get(), &status) != 0) {
                return "Cannot open the directory \"" + DisplayName(directory)
                       + "\": " + SystemReason(errno) + ".";
            }
            deviceOf[directory] = status.st_dev;
        }
        Waiting &waiting = byFileSystem[deviceOf.at(directory)];
        waiting.targets.push_back(target);
        waiting.directory = directory;
    }
    return std::nullopt;
}

std::optional<std::string> FlushFileSystem(const Waiting &waiting,
                                           const OpenDirectories &directories)
{
    // The descriptors stay open until the renames: each holds its temporary's lock.
    if (waiting.targets.size() <= kFlushEachUpTo) {
        for (const ImageTarget *target : waiting.targets) {
            if (::fdatasync(target->writer.get()) != 0)
                return Failure(target->fileName, SystemReason(errno));
        }
        return std::nullopt;
    }
    if (::syncfs(directories.at(waiting.directory).get()) != 0) {
        return "Cannot flush the files beside \"" + DisplayName(waiting.targets.front()->fileName)
               + "\" to disk: " + SystemReason(errno) + ".";
    }
    return std::nullopt;
}

// Opened and written as it is, like any program writing to it.
std::optional<std::string> WriteAsItIs(const ImageTarget &target)
{
    // A special file is opened without waiting: a FIFO that nobody reads would otherwise hold
    // the process in open() until a reader came, the window frozen all that while.
    const bool special = target.way == WriteWay::WriteThrough;
    const int flags = O_WRONLY | O_CLOEXEC | (target.way == WriteWay::InPlace ? O_TRUNC : 0)
                      | (special ? O_NONBLOCK : 0);
    Descriptor fd(::open(target.path.c_str(), flags));
    if (!fd.valid()) {
        if (errno == ENXIO && S_ISFIFO(target.status.st_mode))
            return Failure(target.fileName, "no program is reading from this FIFO");
        return Failure(target.fileName, SystemReason(errno));
    }
    // Once open, the writes wait for a slow reader as any program's would.
    if (special) {
        const int status = ::fcntl(fd.get(), F_GETFL);
        if (status == -1 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) == -1)
            return Failure(target.fileName, SystemReason(errno));
    }
    if (const int error = WriteAll(fd.get(), target.bytes); error != 0)
        return Failure(target.fileName, SystemReason(error));
    if (target.way == WriteWay::InPlace && ::fdatasync(fd.get()) != 0)
        return Failure(target.fileName, SystemReason(errno));
    if (const int error = fd.Close(); error != 0)
        return Failure(target.fileName, SystemReason(error));
    return std::nullopt;
}

DirectoryFlushCall g_flushDirectory = &::fsync;

// Some file systems cannot flush a directory at all; what was renamed is in place either way.
bool CannotFlushDirectories(int error)
{
    return error == EINVAL || error == EBADF || error == EACCES;
}

} // namespace

std::optional<std::string> FlushTemporaries(const std::vector<ImageTarget *> &targets,
                                            OpenDirectories &directories)
{
    std::map<dev_t, Waiting> byFileSystem;
    if (auto failure = SortByFileSystem(targets, directories, byFileSystem))
        return failure;
    for (const auto &[device, waiting] : byFileSystem) {
        if (auto failure = FlushFileSystem(waiting, directories))
            return failure;
    }
    return std::nullopt;
}

std::optional<std::string> TakeName(const ImageTarget &target)
{
    if (::rename(target.temporary.c_str(), target.path.c_str()) != 0)
        return Failure(target.fileName, SystemReason(errno));
    return std::nullopt;
}

std::optional<std::string> WriteInPlace(const ImageTarget &target)
{
    return WriteAsItIs(target);
}

std::optional<std::string> FlushDirectories(const OpenDirectories &directories)
{
    for (const auto &[directory, fd] : directories) {
        if (g_flushDirectory(fd.get()) != 0 && !CannotFlushDirectories(errno)) {
            return "Cannot flush the directory \"" + DisplayName(directory)
                   + "\" to disk: " + SystemReason(errno) + ".";
        }
    }
    return std::nullopt;
}

DirectoryFlushCall ReplaceDirectoryFlushForTests(DirectoryFlushCall call)
{
    return std::exchange(g_flushDirectory, call);
}

} // namespace frostloom
