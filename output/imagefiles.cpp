#include "imagefiles.h"

#include "bytepath.h"
#include "descriptordevice.h"
#include "names.h"
#include "systemcalls.h"

#include <QBuffer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace frostloom {

namespace {

std::string Failure(const std::string &fileName, const std::string &reason)
{
    return "Cannot write \"" + DisplayName(fileName) + "\": " + reason + ".";
}

enum class Way {
    Replace,      // a new name, or a regular file: written beside it, then renamed over it
    InPlace,      // a regular file whose directory takes no new file
    WriteThrough, // a device or a FIFO
};

struct Target
{
    const ImageFile *file = nullptr; // the caller's, while the group is being staged
    std::string fileName;            // as given, for messages
    Way way = Way::Replace;
    std::string path; // where the bytes go: the name, or the file a link leads to
    bool exists = false;
    struct stat status
    {
    };
    std::string temporary; // beside path, until it takes its name
    QByteArray bytes;      // the encoded picture, for a target written through or in place
    std::uint64_t size = 0;
};

// Why a name is no place for a file (a link loop, a link that leads to no file, a part that is
// no directory), or nothing, with *status filled, when it is one: exists tells a file that is
// there (links followed) from a name not there yet. One lstat for a name that is no link.
std::optional<std::string> Look(const std::string &name, struct stat *status, bool *exists)
{
    *exists = false;
    if (::lstat(name.c_str(), status) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return SystemReason(errno);
    }
    if (S_ISLNK(status->st_mode) && ::stat(name.c_str(), status) != 0) {
        if (errno == ENOENT)
            return std::string("it is a symbolic link that leads to no file");
        return SystemReason(errno);
    }
    *exists = true;
    return std::nullopt;
}

// Where a name leads and how it is to be written.
std::optional<std::string> Resolve(Target &target)
{
    const std::string &name = target.fileName;
    if (name.empty())
        return Failure(name, "the file name is empty");
    if (auto reason = Look(name, &target.status, &target.exists))
        return Failure(name, *reason);
    if (!target.exists) {
        if (LastPartOf(name).empty())
            return Failure(name, "the name ends in a slash, so it can only name a directory");
        target.path = name;
        return std::nullopt;
    }
    if (S_ISDIR(target.status.st_mode))
        return Failure(name, "it is a directory");
    if (!S_ISREG(target.status.st_mode)) {
        target.way = Way::WriteThrough;
        target.path = name;
        return std::nullopt;
    }
    int error = 0;
    const auto resolved = RealPath(name, &error);
    if (!resolved)
        return Failure(name, SystemReason(error));
    target.path = *resolved;
    if (::access(target.path.c_str(), W_OK) != 0)
        return Failure(name, SystemReason(errno));
    return std::nullopt;
}

std::string TemporaryName(const std::string &directory, unsigned attempt)
{
    static unsigned long long counter = 0;
    const auto clock = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned long long mix = clock ^ (static_cast<unsigned long long>(::getpid()) << 32U)
                                   ^ (++counter * 0x9E3779B9ULL) ^ attempt;
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (unsigned long long value = mix; suffix.size() < 10; value /= 36)
        suffix += kDigits[value % 36];
    return JoinPath(directory, ".frostloom-" + suffix);
}

// The picture encoded into memory, for a target that is written as it is.
std::optional<std::string> EncodeInMemory(Target &target)
{
    QBuffer buffer(&target.bytes);
    buffer.open(QIODevice::WriteOnly);
    std::string reason;
    if (!EncodeImage(target.file->image, target.file->format, buffer, &reason))
        return Failure(target.fileName, reason);
    target.size = static_cast<std::uint64_t>(target.bytes.size());
    return std::nullopt;
}

// The picture written beside its target under a name of its own, not yet in place nor flushed.
std::optional<std::string> Prepare(Target &target)
{
    const std::string directory = DirectoryOf(target.path);
    Descriptor fd;
    int error = EEXIST;
    for (unsigned attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        target.temporary = TemporaryName(directory, attempt);
        // 0666 less the umask for a new file, as any program would create it.
        fd = Descriptor(::open(target.temporary.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        error = fd.valid() ? 0 : errno;
    }
    if (error != 0) {
        target.temporary.clear();
        // A writable file in a directory that takes no new file can still be written in place.
        if (target.exists && (error == EACCES || error == EPERM)) {
            target.way = Way::InPlace;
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
    }
    DescriptorDevice device(fd.get());
    std::string reason;
    if (!EncodeImage(target.file->image, target.file->format, device, &reason)
        || !device.flushAll()) {
        return Failure(target.fileName,
                       device.error() != 0 ? SystemReason(device.error()) : reason);
    }
    target.size = static_cast<std::uint64_t>(device.taken());
    if (const int closeError = fd.Close(); closeError != 0)
        return Failure(target.fileName, SystemReason(closeError));
    return std::nullopt;
}

// Opened and written as it is, like any program writing to it.
std::optional<std::string> WriteInto(const Target &target)
{
    const int flags = O_WRONLY | O_CLOEXEC | (target.way == Way::InPlace ? O_TRUNC : 0);
    Descriptor fd(::open(target.path.c_str(), flags));
    if (!fd.valid())
        return Failure(target.fileName, SystemReason(errno));
    if (const int error = WriteAll(
            fd.get(), {target.bytes.constData(), static_cast<std::size_t>(target.bytes.size())});
        error != 0)
        return Failure(target.fileName, SystemReason(error));
    if (target.way == Way::InPlace && ::fdatasync(fd.get()) != 0)
        return Failure(target.fileName, SystemReason(errno));
    if (const int error = fd.Close(); error != 0)
        return Failure(target.fileName, SystemReason(error));
    return std::nullopt;
}

// Some file systems cannot flush a directory at all; what was renamed is in place either way.
bool CannotFlushDirectories(int error)
{
    return error == EINVAL || error == EBADF || error == EACCES;
}

std::string AlreadyReplaced(const std::vector<std::string> &names)
{
    if (names.empty())
        return {};
    std::string text = " Already written: ";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "\"" : ", \"") + DisplayName(names[i]) + "\"";
    return text + ".";
}

// Up to this many temporaries on one file system are flushed one by one; beyond it, the file
// system is flushed once, which costs one wait on the disk instead of one a file.
constexpr std::size_t kFlushEachUpTo = 8;

} // namespace

struct ImageBatch::Group
{
    std::vector<Target> targets;

    ~Group()
    {
        for (const Target &target : targets) {
            if (!target.temporary.empty())
                ::unlink(target.temporary.c_str());
        }
    }
};

ImageBatch::ImageBatch() = default;
ImageBatch::~ImageBatch() = default;

std::size_t ImageBatch::stagedGroups() const
{
    return m_groups.size();
}

std::uint64_t ImageBatch::stagedBytes() const
{
    std::uint64_t bytes = 0;
    for (const auto &group : m_groups) {
        for (const Target &target : group->targets)
            bytes += target.size;
    }
    return bytes;
}

std::optional<std::string> ImageBatch::Stage(const std::vector<ImageFile> &files)
{
    auto group = std::make_unique<Group>();
    group->targets.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        Target &target = group->targets[i];
        target.file = &files[i];
        target.fileName = files[i].fileName;
        if (auto failure = Resolve(target))
            return failure;
    }
    // Pictures written through are encoded first, so that none is found missing only after
    // another target of the group has changed.
    for (Target &target : group->targets) {
        if (target.way == Way::WriteThrough) {
            if (auto failure = EncodeInMemory(target))
                return failure;
        }
    }
    for (Target &target : group->targets) {
        if (target.way == Way::Replace) {
            if (auto failure = Prepare(target))
                return failure;
        }
    }
    // Every picture is encoded by now: a group keeps none of them, nor the caller's memory
    // under them.
    for (Target &target : group->targets)
        target.file = nullptr;
    m_groups.push_back(std::move(group));
    return std::nullopt;
}

ImageBatch::Outcome ImageBatch::Commit()
{
    Outcome outcome;
    // Whatever happens, nothing staged now is staged afterwards: what did not take its name is
    // removed as the groups go.
    const std::vector<std::unique_ptr<Group>> groups = std::move(m_groups);
    m_groups.clear();

    // Every temporary on disk before the first takes its name.
    struct Waiting
    {
        std::vector<const Target *> targets;
        std::string directory; // one directory on the file system
    };
    std::map<dev_t, Waiting> byFileSystem;
    std::map<std::string, Descriptor> directories;
    for (const auto &group : groups) {
        for (const Target &target : group->targets) {
            if (target.way != Way::Replace)
                continue;
            const std::string directory = DirectoryOf(target.path);
            auto [place, fresh] = directories.try_emplace(directory);
            if (fresh)
                place->second =
                    Descriptor(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            struct stat status
            {
            };
            if (!place->second.valid() || ::fstat(place->second.get(), &status) != 0) {
                outcome.failure = "Cannot open the directory \"" + DisplayName(directory)
                                  + "\": " + SystemReason(errno) + ".";
                return outcome;
            }
            Waiting &waiting = byFileSystem[status.st_dev];
            waiting.targets.push_back(&target);
            waiting.directory = directory;
        }
    }
    for (const auto &[device, waiting] : byFileSystem) {
        if (waiting.targets.size() > kFlushEachUpTo) {
            if (::syncfs(directories.at(waiting.directory).get()) != 0) {
                outcome.failure = "Cannot flush the files beside \""
                                  + DisplayName(waiting.targets.front()->fileName)
                                  + "\" to disk: " + SystemReason(errno) + ".";
                return outcome;
            }
            continue;
        }
        for (const Target *target : waiting.targets) {
            Descriptor fd(::open(target->temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
            if (!fd.valid() || ::fdatasync(fd.get()) != 0) {
                outcome.failure = Failure(target->fileName, SystemReason(errno));
                return outcome;
            }
        }
    }

    // From here on targets change; a failure says which already have.
    const auto flushDirectories = [&]() -> std::optional<std::string> {
        for (auto &[directory, fd] : directories) {
            if (::fsync(fd.get()) != 0 && !CannotFlushDirectories(errno)) {
                return "Cannot flush the directory \"" + DisplayName(directory)
                       + "\" to disk: " + SystemReason(errno) + ".";
            }
        }
        return std::nullopt;
    };
    for (const auto &group : groups) {
        std::vector<std::string> replaced;
        const auto stop = [&](std::string failure) {
            // What did take its name is flushed as far as it can be before the report.
            static_cast<void>(flushDirectories());
            outcome.failure = std::move(failure) + AlreadyReplaced(replaced);
            return outcome;
        };
        for (Target &target : group->targets) {
            if (target.way != Way::Replace)
                continue;
            if (::rename(target.temporary.c_str(), target.path.c_str()) != 0)
                return stop(Failure(target.fileName, SystemReason(errno)));
            target.temporary.clear();
            replaced.push_back(target.fileName);
        }
        // Written last, since what they held cannot be put back.
        for (const Target &target : group->targets) {
            if (target.way == Way::Replace)
                continue;
            if (auto failure = WriteInto(target))
                return stop(std::move(*failure));
            replaced.push_back(target.fileName);
        }
        ++outcome.groupsInPlace;
    }
    if (auto failure = flushDirectories()) {
        std::vector<std::string> names;
        if (groups.size() == 1) {
            for (const Target &target : groups.front()->targets)
                names.push_back(target.fileName);
        }
        outcome.failure = *failure + AlreadyReplaced(names);
    }
    return outcome;
}

std::optional<std::string> WriteImageFiles(const std::vector<ImageFile> &files)
{
    ImageBatch batch;
    if (auto failure = batch.Stage(files))
        return failure;
    return batch.Commit().failure;
}

namespace {

std::optional<FileIdentity> Identify(const std::string &fileName, std::string *reason,
                                     std::map<std::string, std::string> *directories)
{
    const auto fail = [&](const std::string &why) -> std::optional<FileIdentity> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (fileName.empty())
        return fail("the file name is empty");
    struct stat status
    {
    };
    bool exists = false;
    if (auto why = Look(fileName, &status, &exists))
        return fail(*why);
    if (exists) {
        FileIdentity identity;
        identity.exists = true;
        identity.device = static_cast<unsigned long long>(status.st_dev);
        identity.inode = static_cast<unsigned long long>(status.st_ino);
        return identity;
    }
    const std::string directory = DirectoryOf(fileName);
    FileIdentity identity;
    identity.name = LastPartOf(fileName);
    if (directories != nullptr) {
        if (const auto known = directories->find(directory); known != directories->end()) {
            identity.directory = known->second;
            return identity;
        }
    }
    int directoryError = 0;
    auto resolved = RealPath(directory, &directoryError);
    if (!resolved)
        return fail(SystemReason(directoryError));
    identity.directory = std::move(*resolved);
    if (directories != nullptr)
        directories->emplace(directory, identity.directory);
    return identity;
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::string &fileName, std::string *reason)
{
    return Identify(fileName, reason, nullptr);
}

std::optional<OutputProblem> FindSharedFile(const std::vector<LabelledName> &names)
{
    std::map<std::string, const LabelledName *> seen;
    // Names of one batch share their directory; it is resolved once.
    std::map<std::string, std::string> resolvedDirectories;
    for (const LabelledName &entry : names) {
        std::string reason;
        const auto identity = Identify(entry.fileName, &reason, &resolvedDirectories);
        if (!identity)
            return OutputProblem{OutputProblem::Unresolvable, Failure(entry.fileName, reason)};
        std::string key;
        if (identity->exists) {
            key.append("@").append(std::to_string(identity->device));
            key.append(":").append(std::to_string(identity->inode));
        } else {
            key.append(identity->directory).append(1, '\0').append(identity->name);
        }
        const auto [place, fresh] = seen.emplace(key, &entry);
        if (!fresh) {
            const LabelledName &first = *place->second;
            return OutputProblem{OutputProblem::SameFile,
                                 first.label + " \"" + DisplayName(first.fileName) + "\" and "
                                     + entry.label + " \"" + DisplayName(entry.fileName)
                                     + "\" name the same file"};
        }
    }
    return std::nullopt;
}

} // namespace frostloom
