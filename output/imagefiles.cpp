#include "imagefiles.h"

#include "names.h"
#include "systemcalls.h"

#include <QBuffer>
#include <QImageWriter>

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

std::string DirectoryOf(const std::string &name)
{
    const auto slash = name.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : name.substr(0, slash);
}

std::string LastPartOf(const std::string &name)
{
    const auto slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

constexpr qsizetype kBmpHeaderBytes = 54;

// Three bytes a pixel keep every colour exactly and are what every BMP reader takes. Returns
// nothing when memory runs out: a null picture must never become an empty file.
std::optional<QByteArray> EncodeBmp(const QImage &image, std::string *reason)
{
    try {
        if (image.isNull()) {
            *reason = "the picture could not be made (not enough memory)";
            return std::nullopt;
        }
        const QImage rows = image.convertToFormat(QImage::Format_RGB888);
        if (rows.isNull()) {
            *reason = "not enough memory to convert the picture";
            return std::nullopt;
        }
        // The file's size is known in advance: a header, then rows padded to whole words.
        const qsizetype rowBytes = (static_cast<qsizetype>(rows.width()) * 3 + 3) & ~qsizetype(3);
        const qsizetype size = kBmpHeaderBytes + rowBytes * rows.height();
        QByteArray bytes;
        bytes.reserve(size);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "bmp");
        if (!writer.write(rows)) {
            *reason = writer.errorString().toStdString();
            return std::nullopt;
        }
        // The writer does not always notice a buffer that could not grow, and would hand back
        // a header alone as a finished file.
        if (bytes.size() != size) {
            *reason = "not enough memory to encode the picture";
            return std::nullopt;
        }
        return bytes;
    } catch (const std::bad_alloc &) {
        *reason = "not enough memory to encode the picture";
        return std::nullopt;
    }
}

enum class Way {
    Replace,      // a new name, or a regular file: written beside it, then renamed over it
    InPlace,      // a regular file whose directory takes no new file
    WriteThrough, // a device or a FIFO
};

struct Target
{
    const ImageFile *file = nullptr;
    QByteArray bytes;
    Way way = Way::Replace;
    std::string path; // where the bytes go: the name, or the file a link leads to
    bool exists = false;
    struct stat status
    {
    };
    std::string temporary;
    Descriptor temporaryFd;
};

// Why a name that stat could not follow is no place for a file (a link loop, a link that leads
// to no file, a part that is no directory); nothing when it is a name not there yet.
std::optional<std::string> Unusable(const std::string &name, int statError)
{
    struct stat link
    {
    };
    if (statError == ENOENT && ::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        return "it is a symbolic link that leads to no file";
    if (statError != ENOENT)
        return SystemReason(statError);
    return std::nullopt;
}

// Where a name leads and how it is to be written.
std::optional<std::string> Resolve(Target &target)
{
    const std::string &name = target.file->fileName;
    if (name.empty())
        return Failure(name, "the file name is empty");
    if (::stat(name.c_str(), &target.status) == 0) {
        target.exists = true;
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
    if (auto reason = Unusable(name, errno))
        return Failure(name, *reason);
    if (LastPartOf(name).empty())
        return Failure(name, "the name ends in a slash, so it can only name a directory");
    target.path = name;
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
    return (directory == "/" ? std::string() : directory) + "/.frostloom-" + suffix;
}

// The picture written and flushed beside its target under a name of its own, not yet in place.
std::optional<std::string> Prepare(Target &target)
{
    const std::string directory = DirectoryOf(target.path);
    int error = EEXIST;
    for (unsigned attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        target.temporary = TemporaryName(directory, attempt);
        // 0666 less the umask for a new file, as any program would create it.
        const int fd = ::open(target.temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        error = fd >= 0 ? 0 : errno;
        if (fd >= 0)
            target.temporaryFd = Descriptor(fd);
    }
    if (error != 0) {
        target.temporary.clear();
        // A writable file in a directory that takes no new file can still be written in place.
        if (target.exists && (error == EACCES || error == EPERM)) {
            target.way = Way::InPlace;
            return std::nullopt;
        }
        return Failure(target.file->fileName, SystemReason(error));
    }
    const int fd = target.temporaryFd.get();
    if (target.exists) {
        // The file keeps its permissions, and its owner where the process may keep it.
        if (::fchmod(fd, target.status.st_mode & 07777) != 0)
            return Failure(target.file->fileName, SystemReason(errno));
        if (target.status.st_uid != ::geteuid() || target.status.st_gid != ::getegid()) {
            // Only root may give a file away; where it may not, the new file is the writer's,
            // as any editor saving it would leave it.
            const bool keptOwner = ::fchown(fd, target.status.st_uid, target.status.st_gid) == 0;
            static_cast<void>(keptOwner);
        }
    }
    if (const int writeError = WriteAll(fd, ByteView(target.bytes)); writeError != 0)
        return Failure(target.file->fileName, SystemReason(writeError));
    if (::fdatasync(fd) != 0)
        return Failure(target.file->fileName, SystemReason(errno));
    if (const int closeError = target.temporaryFd.Close(); closeError != 0)
        return Failure(target.file->fileName, SystemReason(closeError));
    return std::nullopt;
}

// Opened and written as it is, like any program writing to it.
std::optional<std::string> WriteInto(Target &target)
{
    const int flags = O_WRONLY | O_CLOEXEC | (target.way == Way::InPlace ? O_TRUNC : 0);
    Descriptor fd(::open(target.path.c_str(), flags));
    if (!fd.valid())
        return Failure(target.file->fileName, SystemReason(errno));
    if (const int error = WriteAll(fd.get(), ByteView(target.bytes)); error != 0)
        return Failure(target.file->fileName, SystemReason(error));
    if (target.way == Way::InPlace && ::fdatasync(fd.get()) != 0)
        return Failure(target.file->fileName, SystemReason(errno));
    if (const int error = fd.Close(); error != 0)
        return Failure(target.file->fileName, SystemReason(error));
    return std::nullopt;
}

std::optional<std::string> FlushDirectory(const std::string &directory)
{
    Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid() || ::fsync(fd.get()) != 0) {
        // Some file systems cannot flush a directory at all; the rename is done either way.
        if (errno == EINVAL || errno == EBADF || errno == EACCES)
            return std::nullopt;
        return SystemReason(errno);
    }
    return std::nullopt;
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

} // namespace

std::optional<std::string> WriteBmpFiles(const std::vector<ImageFile> &files)
{
    std::vector<Target> targets(files.size());
    // A temporary that never took its name is removed on every way out.
    struct Cleanup
    {
        std::vector<Target> &targets;
        ~Cleanup()
        {
            for (Target &target : targets) {
                if (!target.temporary.empty())
                    ::unlink(target.temporary.c_str());
            }
        }
    } cleanup{targets};

    for (std::size_t i = 0; i < files.size(); ++i) {
        Target &target = targets[i];
        target.file = &files[i];
        if (auto failure = Resolve(target))
            return failure;
        std::string reason;
        auto bytes = EncodeBmp(files[i].image, &reason);
        if (!bytes)
            return Failure(files[i].fileName, reason);
        target.bytes = std::move(*bytes);
    }
    for (Target &target : targets) {
        if (target.way == Way::Replace) {
            if (auto failure = Prepare(target))
                return failure;
        }
    }

    // From here on targets change; a failure says which already have.
    std::vector<std::string> replaced;
    std::vector<std::string> directories;
    for (Target &target : targets) {
        if (target.way != Way::Replace)
            continue;
        if (::rename(target.temporary.c_str(), target.path.c_str()) != 0) {
            return Failure(target.file->fileName, SystemReason(errno)) + AlreadyReplaced(replaced);
        }
        target.temporary.clear();
        replaced.push_back(target.file->fileName);
        const std::string directory = DirectoryOf(target.path);
        if (std::find(directories.begin(), directories.end(), directory) == directories.end())
            directories.push_back(directory);
    }
    for (const std::string &directory : directories) {
        if (auto reason = FlushDirectory(directory)) {
            return "Cannot flush the directory \"" + DisplayName(directory)
                   + "\" to disk: " + *reason + "." + AlreadyReplaced(replaced);
        }
    }
    // Written last, since what they held cannot be put back.
    for (Target &target : targets) {
        if (target.way == Way::Replace)
            continue;
        if (auto failure = WriteInto(target))
            return *failure + AlreadyReplaced(replaced);
        replaced.push_back(target.file->fileName);
    }
    return std::nullopt;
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
    if (::stat(fileName.c_str(), &status) == 0) {
        FileIdentity identity;
        identity.exists = true;
        identity.device = static_cast<unsigned long long>(status.st_dev);
        identity.inode = static_cast<unsigned long long>(status.st_ino);
        return identity;
    }
    if (auto why = Unusable(fileName, errno))
        return fail(*why);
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
