/*
 * Gives file identities on Linux from stat calls. Whether a directory ignores case comes from its
 * file system type, from the mount's listed type for FUSE, and from the directory's case-fold
 * flag. IdentifyDirectory opens the directory once with O_PATH and takes every fact through that
 * descriptor, so all of them describe the one directory it opened. MountTypeOf scans
 * /proc/self/mountinfo for the device's line.
 */
#include "fileidentity.h"
#include "filelook.h"
#include "identitycalls.h"
#include "systemcalls.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace frostloom {

namespace {

constexpr unsigned long kMsdosMagic = 0x4d44;
constexpr unsigned long kExfatMagic = 0x2011BAB0;
constexpr unsigned long kHfsPlusMagic = 0x482b;
constexpr unsigned long kCifsMagic = 0xFF534D42;
constexpr unsigned long kSmb2Magic = 0xFE534D42;
constexpr unsigned long kFuseMagic = 0x65735546;
// ext4 and f2fs directories made to ignore case (chattr +F).
constexpr int kCaseFoldFlag = 0x40000000;

// The type /proc/self/mountinfo lists for the mount of this device, or nothing.
std::string MountTypeOf(dev_t device)
{
    std::ifstream mounts("/proc/self/mountinfo");
    // The third field of mountinfo is the device's major:minor; device 8,1 reads "8:1".
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers;
        // Lines with too few fields or another device are skipped, and the first matching line
        // wins.
        if (!(fields >> id >> parent >> numbers) || numbers != wanted)
            continue;
        // The optional fields vary in number, so the type is found after the " - " separator, not
        // at a fixed place.
        const auto separator = line.find(" - ");
        if (separator == std::string::npos)
            continue;
        std::istringstream rest(line.substr(separator + 3));
        std::string type;
        rest >> type;
        return type;
    }
    // An unreadable file or no matching line gives an empty type, which IgnoresCase never counts
    // as ignoring case.
    return {};
}

} // namespace

std::optional<DirectoryIdentity> IdentifyDirectory(const std::string &directory, int *error)
{
    // O_PATH asks only for search permission, as resolving the name did.
    const Descriptor fd(::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat status
    {
    };
    // The errno reported is that of whichever call failed, the open or the fstat.
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0) {
        *error = errno;
        return std::nullopt;
    }
    DirectoryIdentity identity;
    identity.device = static_cast<unsigned long long>(status.st_dev);
    identity.inode = static_cast<unsigned long long>(status.st_ino);
    struct statfs fileSystem
    {
    };
    // If fstatfs fails, ignoresCase stays false and only the directory's flag can set it.
    if (::fstatfs(fd.get(), &fileSystem) == 0) {
        const auto magic = static_cast<unsigned long>(fileSystem.f_type);
        // mountinfo is read only for FUSE, so other file systems cost no scan of that file.
        identity.ignoresCase =
            IgnoresCase(magic, magic == kFuseMagic ? MountTypeOf(status.st_dev) : std::string());
    }
    if (!identity.ignoresCase) {
        // The flag is read through a descriptor opened for reading; a directory that cannot be
        // read is taken at its file system's word.
        const Descriptor readable(
            ::openat(fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
        int flags = 0;
        // A failing ioctl, as on a file system without such flags, leaves ignoresCase false.
        if (readable.valid() && ::ioctl(readable.get(), FS_IOC_GETFLAGS, &flags) == 0)
            identity.ignoresCase = (flags & kCaseFoldFlag) != 0;
    }
    return identity;
}

std::optional<std::string> IdentifyExisting(const std::string &fileName, FileIdentity *identity)
{
    struct stat status
    {
    };
    // Look follows links. A name not there leaves exists false and device and inode at zero.
    if (auto why = Look(fileName, &status, &identity->exists))
        return why;
    if (identity->exists) {
        identity->device = static_cast<unsigned long long>(status.st_dev);
        identity->inode = static_cast<unsigned long long>(status.st_ino);
    }
    return std::nullopt;
}

std::optional<FileIdentity> IdentityOfStream(int fd)
{
    struct stat status
    {
    };
    // A failed fstat gives nothing, as does a pipe, a terminal or a device.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    FileIdentity identity;
    identity.exists = true;
    identity.device = static_cast<unsigned long long>(status.st_dev);
    identity.inode = static_cast<unsigned long long>(status.st_ino);
    return identity;
}

bool IgnoresCase(unsigned long magic, std::string_view mountType)
{
    switch (magic) {
    case kMsdosMagic:
    case kExfatMagic:
    case kHfsPlusMagic:
    case kCifsMagic:
    case kSmb2Magic: return true;
    case kFuseMagic:
        // Only these listed FUSE types count. Any other FUSE mount, or an empty type, is taken to
        // keep case.
        for (const std::string_view type : {"fuseblk", "fuse.fusefat", "fuse.exfat",
                                            "fuse.exfat-fuse", "fuse.vfat", "fuse.msdos"}) {
            if (mountType == type)
                return true;
        }
        return false;
    default: return false;
    }
}

} // namespace frostloom
