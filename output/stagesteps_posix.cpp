#include "stagesteps.h"

#include "stagecalls.h"

#include "bytepath.h"
#include "filelook.h"
#include "systemcalls.h"
#include "temporaryregistry.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace frostloom {

namespace {

// Where a chain of links ends, each relative link read against the directory it lies in, as the
// system reads it. The path stays as long as the names it is made of: made absolute, a name in a
// directory whose path is near the system's limit would be too long to replace, though a new file
// there is written.
std::optional<std::string> FollowLinks(const std::string &name, int *error)
{
    std::string path = name;
    std::string target(4096, '\0');
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status
        {
        };
        if (::lstat(path.c_str(), &status) != 0) {
            *error = errno;
            return std::nullopt;
        }
        if (!S_ISLNK(status.st_mode))
            return path;
        const ssize_t size = ::readlink(path.c_str(), target.data(), target.size());
        if (size < 0) {
            *error = errno;
            return std::nullopt;
        }
        if (size == 0 || static_cast<std::size_t>(size) == target.size()) {
            *error = size == 0 ? ENOENT : ENAMETOOLONG;
            return std::nullopt;
        }
        const std::string_view leadsTo(target.data(), static_cast<std::size_t>(size));
        path = leadsTo.front() == '/' ? std::string(leadsTo) : JoinPath(DirectoryOf(path), leadsTo);
    }
    *error = ELOOP;
    return std::nullopt;
}

// The old file's extended attributes, ACLs among them (system.posix_acl_access), onto the file
// that replaces it. Called after its mode is set: an ACL's mask and the group bits are one, and
// the ACL is the finer of them. An attribute the file system or the process's rights will not
// take (security.* or trusted.* without privilege, a file system without them) is passed over:
// the picture is written all the same.
void CopyAttributes(const std::string &from, int to)
{
    const ssize_t listSize = ::listxattr(from.c_str(), nullptr, 0);
    if (listSize <= 0)
        return;
    std::vector<char> names(static_cast<std::size_t>(listSize));
    const ssize_t listed = ::listxattr(from.c_str(), names.data(), names.size());
    if (listed <= 0)
        return;
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const char *name = names.data() + at;
        at += std::strlen(name) + 1;
        const ssize_t valueSize = ::getxattr(from.c_str(), name, nullptr, 0);
        if (valueSize < 0)
            continue;
        value.resize(static_cast<std::size_t>(valueSize));
        const ssize_t read = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (read < 0)
            continue;
        static_cast<void>(::fsetxattr(to, name, value.data(), static_cast<std::size_t>(read), 0));
    }
}

} // namespace

std::optional<std::string> ResolveExistingTarget(ImageTarget &target)
{
    const std::string &name = target.fileName;
    if (!S_ISREG(target.status.st_mode)) {
        target.way = WriteWay::WriteThrough;
        target.path = name;
        return std::nullopt;
    }
    int error = 0;
    const auto resolved = FollowLinks(name, &error);
    if (!resolved)
        return Failure(name, SystemReason(error));
    target.path = *resolved;
    if (::access(target.path.c_str(), W_OK) != 0)
        return Failure(name, SystemReason(errno));
    return std::nullopt;
}

std::optional<std::string> WriteTemporary(ImageTarget &target)
{
    const std::string directory = DirectoryOf(target.path);
    Descriptor fd;
    int error = EEXIST;
    for (unsigned attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        target.temporary = TemporaryName(directory, attempt);
        // Recorded before it exists: a signal is taken as open() returns, before any later line.
        // Only a name of the same random pattern can be there already.
        RegisterTemporary(target.temporary);
        // 0666 less the umask for a new file, as any program would create it.
        fd = Descriptor(::open(target.temporary.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        error = fd.valid() ? 0 : errno;
        if (error != 0)
            ForgetTemporary(target.temporary);
    }
    // Locked before anything is written, and held until the temporary takes its name: the mark
    // that tells a sweeping run it is alive. A file system without locks leaves it unmarked, and
    // a sweep there cannot lock it either, so it is left alone all the same.
    if (fd.valid())
        static_cast<void>(::flock(fd.get(), LOCK_EX | LOCK_NB));
    if (error != 0) {
        target.temporary.clear();
        // A writable file in a directory that takes no new file can still be written in place.
        if (target.exists && (error == EACCES || error == EPERM)) {
            target.way = WriteWay::InPlace;
            return EncodeInMemory(target);
        }
        return Failure(target.fileName, SystemReason(error));
    }
    if (target.exists) {
        // The file keeps its permissions, and its owner where the process may keep it.
        if (::fchmod(fd.get(), target.status.st_mode & 07777) != 0)
            return Failure(target.fileName, SystemReason(errno));
        if (target.status.st_uid != ::geteuid() || target.status.st_gid != ::getegid()) {
            // Only root may give a file away; where it may not, the new file is the writer's,
            // as any editor saving it would leave it.
            const bool keptOwner =
                ::fchown(fd.get(), target.status.st_uid, target.status.st_gid) == 0;
            static_cast<void>(keptOwner);
        }
        CopyAttributes(target.path, fd.get());
    }
    if (auto failure = WriteEncoded(target, fd.get()))
        return failure;
    target.writer = std::move(fd);
    return std::nullopt;
}

} // namespace frostloom
